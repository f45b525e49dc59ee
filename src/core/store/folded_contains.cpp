#include "core/store/folded_contains.h"

#include <sqlite3.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace tovik::FoldedContains {

namespace {

unsigned char fold(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? (unsigned char)(c + 32) : c;
}

// How often a byte is met in a text, roughly, as an order: the rarest byte of the needle
// is the one looked for, and each place it is met is tried as a match.
constexpr std::array<unsigned char, 256> commonness = [] {
    std::array<unsigned char, 256> rank{};
    for (size_t b = 128; b < 256; ++b)
        rank[b] = 20; // a letter beyond ASCII shares its first byte with its neighbours
    const char* byFrequency = "zqjxkvbpygfwmucldrhsnioate "; // rarest first
    for (size_t i = 0; byFrequency[i]; ++i)
        rank[static_cast<unsigned char>(byFrequency[i])] = (unsigned char)(i + 1);
    return rank;
}();

// The needle folded, the place of its rarest byte and that byte in both cases.
class Needle {
public:
    explicit Needle(const char* needle)
    {
        for (const char* p = needle; *p; ++p)
            m_folded.push_back(char(fold(static_cast<unsigned char>(*p))));
        for (size_t i = 0; i < m_folded.size(); ++i)
            if (commonness[static_cast<unsigned char>(m_folded[i])] < commonness[static_cast<unsigned char>(m_folded[m_at])])
                m_at = i;
        if (!m_folded.empty()) {
            const char c = m_folded[m_at];
            m_sought[0] = c;
            m_sought[1] = c >= 'a' && c <= 'z' ? char(c - 32) : '\0';
        }
    }

    // `text` ends at its first NUL.
    bool foundIn(const char* text) const
    {
        const size_t m = m_folded.size();
        if (m == 0)
            return true;
        const size_t n = std::strlen(text);
        if (m > n)
            return false;
        for (const char* p = text + m_at;; ++p) {
            p += std::strcspn(p, m_sought);
            if (!*p)
                return false;
            const char* start = p - m_at;
            // A match reaches no further than the text: its NUL differs from every needle byte.
            size_t i = 0;
            while (i < m && fold(static_cast<unsigned char>(start[i])) == static_cast<unsigned char>(m_folded[i]))
                ++i;
            if (i == m)
                return true;
        }
    }

private:
    std::string m_folded;
    size_t m_at = 0;
    char m_sought[3] = {};
};

void call(sqlite3_context* context, int, sqlite3_value** args)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    const auto* needle = reinterpret_cast<const char*>(sqlite3_value_text(args[1]));
    if (!text || !needle) {
        sqlite3_result_null(context);
        return;
    }
    // The needle is the same for every row of a statement: it is read once.
    auto* kept = static_cast<const Needle*>(sqlite3_get_auxdata(context, 1));
    std::unique_ptr<Needle> made;
    if (!kept) {
        made = std::make_unique<Needle>(needle);
        kept = made.get();
    }
    sqlite3_result_int(context, kept->foundIn(text) ? 1 : 0);
    // Last: the library may free what it is handed at once.
    if (made)
        sqlite3_set_auxdata(context, 1, made.release(), [](void* p) { delete static_cast<Needle*>(p); });
}

} // namespace

int define(sqlite3* db)
{
    return sqlite3_create_function_v2(db, "folded_contains", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, &call, nullptr, nullptr, nullptr);
}

} // namespace tovik::FoldedContains
