#include "core/text/icu_regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace tovik {

namespace {

icu::UnicodeString alias(QStringView text)
{
    return icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()));
}

} // namespace

IcuRegex::IcuRegex(std::shared_ptr<const icu::RegexPattern> pattern)
    : m_pattern(std::move(pattern))
{
}

std::optional<IcuRegex> IcuRegex::compile(const QString& pattern, int options)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    uint32_t flags = 0;
    if (options & CaseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(alias(pattern), flags, parseError, status));
    if (U_FAILURE(status) || !compiled)
        return std::nullopt;
    return IcuRegex(std::move(compiled));
}

QString IcuRegex::escape(QStringView text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        const auto u = c.unicode();
        // A backslash before any ASCII character that is not a letter or digit makes it
        // literal; everything else is literal already.
        if (u < 0x80 && !c.isLetterOrNumber())
            out.append(u'\\');
        out.append(c);
    }
    return out;
}

bool IcuRegex::search(QStringView text) const
{
    UErrorCode status = U_ZERO_ERROR;
    const auto input = alias(text);
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    if (U_FAILURE(status))
        return false;
    const bool found = matcher->find(status);
    return U_SUCCESS(status) && found;
}

void IcuRegex::forEachMatch(QStringView text, const std::function<bool(const Match&)>& visit,
                            bool withGroups) const
{
    UErrorCode status = U_ZERO_ERROR;
    const auto input = alias(text);
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    if (U_FAILURE(status))
        return;
    const int groups = withGroups ? matcher->groupCount() : 0;
    while (matcher->find(status) && U_SUCCESS(status)) {
        Match match;
        match.start = matcher->start(status);
        match.end = matcher->end(status);
        match.groups.reserve(groups);
        for (int g = 1; g <= groups; ++g)
            match.groups.emplace_back(matcher->start(g, status), matcher->end(g, status));
        if (U_FAILURE(status) || !visit(match))
            return;
    }
}

QString IcuRegex::replaceAll(QStringView text, QStringView literal) const
{
    QString out;
    qsizetype cursor = 0;
    forEachMatch(text, [&](const Match& m) {
        out.append(text.sliced(cursor, m.start - cursor));
        out.append(literal);
        cursor = m.end;
        return true;
    });
    if (cursor == 0 && out.isEmpty())
        return text.toString();
    out.append(text.sliced(cursor));
    return out;
}

QString IcuRegex::replaceFirst(QStringView text, QStringView literal) const
{
    QString out;
    bool found = false;
    forEachMatch(text, [&](const Match& m) {
        out = text.first(m.start).toString();
        out.append(literal);
        out.append(text.sliced(m.end));
        found = true;
        return false;
    });
    return found ? out : text.toString();
}

int IcuRegex::groupCount() const
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(status));
    return U_SUCCESS(status) ? matcher->groupCount() : 0;
}

} // namespace tovik
