#include "core/log/log_scrub.h"

#include "core/log/scrub_rules.h"

#include <unicode/brkiter.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <QRegularExpression>
#include <QStringList>

#include <memory>
#include <vector>

namespace tovik::LogScrub {

namespace {

const char16_t* const sqlMarkers[] = {u"while executing", u"with arguments", u"arguments:"};

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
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

// The first maxLineLength code units, no surrogate pair cut in two. When the cut falls inside
// a word, the word goes too: a key cut short would slip under its rule's length.
QString cutLine(const QString& text)
{
    qsizetype end = maxLineLength;
    if (text.at(end).isLowSurrogate())
        --end;
    if (!text.at(end).isSpace()) {
        qsizetype start = end;
        while (start > 0 && !text.at(start - 1).isSpace())
            --start;
        if (start > 0)
            end = start;
    }
    return text.left(end);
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

struct CompiledRule {
    std::unique_ptr<icu::RegexPattern> pattern;
    const Rule* rule;
};
using CompiledRules = std::vector<CompiledRule>;

// A compiled pattern may hand out matchers on any thread; one that does not compile is left out.
CompiledRules compile(std::span<const Rule> table, uint32_t flags)
{
    CompiledRules out;
    for (const Rule& rule : table) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexPattern> pattern(
            icu::RegexPattern::compile(icu::UnicodeString(rule.pattern), flags, status));
        if (U_SUCCESS(status) && pattern)
            out.push_back({std::move(pattern), &rule});
    }
    return out;
}

// Compiled once: every log line is scrubbed.
const CompiledRules& scrubbing()
{
    static const CompiledRules compiled = compile(rules(), UREGEX_CASE_INSENSITIVE);
    return compiled;
}

const CompiledRules& homes()
{
    static const CompiledRules compiled = compile(homeFolders(), 0);
    return compiled;
}

// Every match replaced by the rule's template, but for those its check refuses. The text is
// kept in ICU's form from rule to rule.
void replaceAll(icu::UnicodeString& text, const CompiledRule& compiled)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled.pattern->matcher(text, status));
    if (U_FAILURE(status) || !matcher)
        return;
    const icu::UnicodeString replacement(compiled.rule->replacement);
    const icu::UnicodeString unchanged(u"$0");
    icu::UnicodeString result;
    bool replaced = false;
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const QStringView match(text.getBuffer() + start, matcher->end(status) - start);
        const bool accepted = !compiled.rule->accepts || compiled.rule->accepts(match);
        matcher->appendReplacement(result, accepted ? replacement : unchanged, status);
        replaced = replaced || accepted;
    }
    if (U_FAILURE(status) || !replaced)
        return;
    matcher->appendTail(result);
    matcher.reset(); // it holds a reference to the text
    text = std::move(result);
}

QString replaceAll(const QString& text, const CompiledRules& rules)
{
    icu::UnicodeString result = toIcu(text);
    for (const CompiledRule& rule : rules)
        replaceAll(result, rule);
    return fromIcu(result);
}

// The program's own files (its settings and their kept-aside copies, its history and a
// damaged one set aside, its kept and failed dictations), with the folders before them: the log
// names them so the user can find them, so no rule may take them for a token or a path.
// A name ends where its last dotted part does, so a sentence's full stop stays outside.
const char16_t* const ownFilePattern =
    u"(?:(?:/Users/|/home/|/var/home/|/root/|~/)(?:[^\\s/]+/)*)?"
    u"(?:com\\.kelm\\.tovik|tovik(?:-[A-Za-z0-9_-]+)?\\.sqlite|[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}-[0-9]{2}-[0-9]{2}Z-(?:failed|dictation))"
    u"(?:\\.[A-Za-z0-9_-]+)*";

// Private-use marks around the number of a kept name: no rule matches them.
constexpr char16_t keptOpen = u'\uE000';
constexpr char16_t keptClose = u'\uE001';

// Takes the program's own file names out of the text, leaving numbered marks.
QString setOwnNamesAside(const QString& text, QStringList& names)
{
    static const QRegularExpression own(QString::fromUtf16(ownFilePattern));
    QString out;
    qsizetype at = 0;
    for (auto it = own.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += QStringView(text).mid(at, match.capturedStart() - at);
        out += QChar(keptOpen) + QString::number(names.size()) + QChar(keptClose);
        names.append(homeless(match.captured()));
        at = match.capturedEnd();
    }
    out += QStringView(text).mid(at);
    return out;
}

QString putOwnNamesBack(QString text, const QStringList& names)
{
    for (qsizetype n = names.size() - 1; n >= 0; --n)
        text.replace(QChar(keptOpen) + QString::number(n) + QChar(keptClose), names[n]);
    return text;
}

} // namespace

QString applyRules(const QString& text)
{
    // Marks the text already held are no names of ours.
    QString cleaned = text;
    cleaned.remove(QChar(keptOpen)).remove(QChar(keptClose));
    QStringList names;
    const QString scrubbed = replaceAll(cutAtSql(setOwnNamesAside(cleaned, names)), scrubbing());
    return putOwnNamesBack(scrubbed, names);
}

QString scrubWhole(const QString& text)
{
    if (text.size() <= maxLineLength)
        return applyRules(text);
    return applyRules(cutLine(text)) + QStringLiteral("\u2026");
}

QString scrub(const QString& text)
{
    return shorten(scrubWhole(text));
}

QString homeless(const QString& text)
{
    return replaceAll(text, homes());
}

} // namespace tovik::LogScrub
