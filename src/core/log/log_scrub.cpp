#include "core/log/log_scrub.h"

#include <unicode/brkiter.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <utility>
#include <vector>

namespace tovik::LogScrub {

namespace {

struct Rule {
    const char16_t* pattern;
    const char16_t* replacement;
};

// Applied in this order, each to the output of the one before: quoted material goes
// first, so an address inside quotes becomes "[text]" rather than "[email]".
const Rule rules[] = {
    {u"\"[^\"]*\"", u"[text]"},
    {u"\u201c[^\u201d]*\u201d", u"[text]"},
    {u"\u2018[^\u2019]*\u2019", u"[text]"},
    {u"`[^`]*`", u"[text]"},
    {u"(?<![A-Za-z])'[^']{2,}'(?![A-Za-z])", u"[text]"},
    {u"\\{[^{}]*\\}", u"{\u2026}"},
    {u"[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}", u"[email]"},
    // A JSON web token: its header and payload are readable by anyone.
    {u"eyJ[A-Za-z0-9_\\-]+\\.eyJ[A-Za-z0-9_\\-]+(\\.[A-Za-z0-9_\\-]*)?", u"[token]"},
    // Web and WebSocket addresses: a "?token=" query goes with the path.
    {u"((https?|wss?)://[^/\\s?#]+)[^\\s]*", u"$1/\u2026"},
    // Home-folder paths, with the words that continue them after a space (a folder part
    // before a "/", or a file name with an extension).
    {u"(file://|/Users/|/home/|/root/|~/)[^\\s]*(\\s+[^\\s/]*/[^\\s]*|\\s+[^\\s/.]+\\.[A-Za-z0-9]{1,5}(?=[\\s:;,)\\]]|$))*",
     u"[path]"},
    {u"[A-Za-z0-9_\\-]{32,}", u"[token]"},
    // Shorter keys: a whole run of 16 to 31 such characters holding both letters and digits.
    {u"(?<![A-Za-z0-9_\\-])(?=[A-Za-z0-9_\\-]*[0-9])(?=[A-Za-z0-9_\\-]*[A-Za-z])[A-Za-z0-9_\\-]{16,31}(?![A-Za-z0-9_\\-])",
     u"[token]"},
};

const char16_t* const sqlMarkers[] = {u"while executing", u"with arguments", u"arguments:"};

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString replaceAll(const QString& text, const Rule& rule, uint32_t flags)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString pattern(rule.pattern);
    const icu::UnicodeString input = toIcu(text); // the matcher keeps a reference to it
    icu::RegexMatcher matcher(pattern, input, flags, status);
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString result = matcher.replaceAll(icu::UnicodeString(rule.replacement), status);
    return U_FAILURE(status) ? text : fromIcu(result);
}

QString cutAtSql(QString text)
{
    for (const char16_t* marker : sqlMarkers) {
        const qsizetype at = text.indexOf(QString::fromUtf16(marker), 0, Qt::CaseInsensitive);
        if (at >= 0)
            text = text.left(at) + QStringLiteral("[sql]");
    }
    return text;
}

// The first maxLength grapheme clusters and "…", or the text itself when it is no longer.
QString shorten(const QString& text)
{
    if (text.size() <= maxLength)
        return text; // never more clusters than code units
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> clusters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return text.left(maxLength) + QStringLiteral("\u2026");
    const icu::UnicodeString whole = toIcu(text);
    clusters->setText(whole);
    int32_t end = clusters->first();
    for (int i = 0; i < maxLength && end != icu::BreakIterator::DONE; ++i)
        end = clusters->next();
    if (end == icu::BreakIterator::DONE || end >= whole.length())
        return text;
    return text.left(end) + QStringLiteral("\u2026");
}

// The rules compiled once: every log line is scrubbed. A compiled pattern may hand out
// matchers on any thread; one that does not compile is left out.
const std::vector<std::pair<std::unique_ptr<icu::RegexPattern>, const Rule*>>& compiledRules()
{
    static const auto compiled = [] {
        std::vector<std::pair<std::unique_ptr<icu::RegexPattern>, const Rule*>> out;
        for (const Rule& rule : rules) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::RegexPattern> pattern(
                icu::RegexPattern::compile(icu::UnicodeString(rule.pattern), UREGEX_CASE_INSENSITIVE, status));
            if (U_SUCCESS(status) && pattern)
                out.emplace_back(std::move(pattern), &rule);
        }
        return out;
    }();
    return compiled;
}

QString replaceAll(const QString& text, const icu::RegexPattern& pattern, const Rule& rule)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = toIcu(text); // the matcher keeps a reference to it
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return text;
    const icu::UnicodeString result = matcher->replaceAll(icu::UnicodeString(rule.replacement), status);
    return U_FAILURE(status) ? text : fromIcu(result);
}

} // namespace

QString scrubWhole(const QString& text)
{
    QString result = cutAtSql(text);
    for (const auto& [pattern, rule] : compiledRules())
        result = replaceAll(result, *pattern, *rule);
    return result;
}

QString scrub(const QString& text)
{
    return shorten(scrubWhole(text));
}

QString homeless(const QString& text)
{
    return replaceAll(text, Rule{u"^/(Users|home)/[^/]+", u"~"}, 0);
}

} // namespace tovik::LogScrub
