#include "core/store/folded_contains.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace tovik::FoldedContains {

namespace {

constexpr std::array<unsigned char, 256> foldTable = [] {
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[size_t(b)] = (b >= 'A' && b <= 'Z') ? (unsigned char)(b + 32) : (unsigned char)(b);
    return table;
}();

unsigned char fold(char c)
{
    return foldTable[static_cast<unsigned char>(c)];
}

std::string_view untilNul(std::string_view s)
{
    const auto nul = s.find('\0');
    return nul == std::string_view::npos ? s : s.substr(0, nul);
}

// The needle folded, with the skip of each byte that may end a window of the text
// (Horspool): how far the window moves when that byte is its last and it does not match.
class Needle {
public:
    explicit Needle(std::string_view needle)
    {
        for (const char c : untilNul(needle))
            m_folded.push_back(char(fold(c)));
        const size_t m = m_folded.size();
        m_skip.fill(m > 0 ? m : 1);
        for (size_t i = 0; i + 1 < m; ++i)
            m_skip[static_cast<unsigned char>(m_folded[i])] = m - 1 - i;
    }

    bool foundIn(std::string_view text) const
    {
        text = untilNul(text);
        const size_t m = m_folded.size();
        if (m == 0)
            return true;
        if (m > text.size())
            return false;
        const unsigned char last = static_cast<unsigned char>(m_folded[m - 1]);
        for (size_t at = 0; at + m <= text.size();) {
            const unsigned char end = fold(text[at + m - 1]);
            if (end == last) {
                size_t i = 0;
                while (i + 1 < m && fold(text[at + i]) == static_cast<unsigned char>(m_folded[i]))
                    ++i;
                if (i + 1 == m)
                    return true;
            }
            at += m_skip[end];
        }
        return false;
    }

private:
    std::string m_folded;
    std::array<size_t, 256> m_skip{};
};

std::string_view textOf(sqlite3_value* value)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return bytes ? std::string_view(bytes, size_t(sqlite3_value_bytes(value))) : std::string_view();
}

void call(sqlite3_context* context, int, sqlite3_value** args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The needle is the same for every row of a statement: its table is made once.
    auto* kept = static_cast<const Needle*>(sqlite3_get_auxdata(context, 1));
    std::unique_ptr<Needle> made;
    if (!kept) {
        made = std::make_unique<Needle>(textOf(args[1]));
        kept = made.get();
    }
    sqlite3_result_int(context, kept->foundIn(textOf(args[0])) ? 1 : 0);
    // Last: the library may free what it is handed at once.
    if (made)
        sqlite3_set_auxdata(context, 1, made.release(), [](void* p) { delete static_cast<Needle*>(p); });
}

} // namespace

bool contains(std::string_view text, std::string_view needle)
{
    return Needle(needle).foundIn(text);
}

int define(sqlite3* db)
{
    return sqlite3_create_function_v2(db, "folded_contains", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               &call, nullptr, nullptr, nullptr);
}

} // namespace tovik::FoldedContains
