#include "core/text/text_rules.h"

#include <array>

#include "core/text/icu_regex.h"
#include "core/text/unicode_text.h"

namespace tovik::TextRules {

namespace {

struct BreakCommand {
    QString phrase;
    QString replacement;
};

// In the order they are applied: paragraphs before lines, so "new paragraph" is never
// read as a line break.
const std::vector<BreakCommand>& breakCommands()
{
    static const std::vector<BreakCommand> commands = {
        {QStringLiteral("new paragraph"), QStringLiteral("\n\n")},
        {QStringLiteral("nuevo párrafo"), QStringLiteral("\n\n")},
        {QStringLiteral("nuevo parrafo"), QStringLiteral("\n\n")},
        {QStringLiteral("new line"), QStringLiteral("\n")},
        {QStringLiteral("newline"), QStringLiteral("\n")},
        {QStringLiteral("nueva línea"), QStringLiteral("\n")},
        {QStringLiteral("nueva linea"), QStringLiteral("\n")},
    };
    return commands;
}

// Compiled once: the phrases are constants.
const std::vector<std::pair<std::optional<IcuRegex>, QString>>& breakExpressions()
{
    static const auto expressions = [] {
        std::vector<std::pair<std::optional<IcuRegex>, QString>> list;
        for (const auto& command : breakCommands()) {
            const QString pattern = QStringLiteral("[,.]?\\s*\\b") + IcuRegex::escape(command.phrase)
                + QStringLiteral("\\b[,.]?\\s*");
            list.emplace_back(IcuRegex::compile(pattern, IcuRegex::CaseInsensitive), command.replacement);
        }
        return list;
    }();
    return expressions;
}

// Each with its surrounding space; " no, " needs its comma.
const std::array<QString, 8>& selfCorrectionMarkers()
{
    static const std::array<QString, 8> markers = {
        QStringLiteral(" no wait"), QStringLiteral(" sorry"), QStringLiteral(" perdón"),
        QStringLiteral(" perdon"), QStringLiteral(" i mean"), QStringLiteral(" quise decir"),
        QStringLiteral(" no, "), QStringLiteral(" actually"),
    };
    return markers;
}

QStringList splitAtSpaces(const QString& text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

bool isSentenceEnd(QChar c)
{
    return c == u'.' || c == u'?' || c == u'!';
}

bool hasAmbiguousFiller(const QString& paddedWithCommasAsSpaces)
{
    for (const auto& filler : ambiguousFillers()) {
        if (paddedWithCommasAsSpaces.contains(u' ' + unicode::lower(filler) + u' '))
            return true;
    }
    return false;
}

qsizetype wordCount(const QString& text)
{
    return unicode::splitWhere(text, unicode::isWhiteSpace).size();
}

} // namespace

const QSet<QString>& unambiguousFillers()
{
    static const QSet<QString> fillers = {
        QStringLiteral("um"), QStringLiteral("umm"), QStringLiteral("ummm"), QStringLiteral("uh"),
        QStringLiteral("uhh"), QStringLiteral("uhm"), QStringLiteral("erm"), QStringLiteral("er"),
        QStringLiteral("hmm"), QStringLiteral("hm"), QStringLiteral("mm"), QStringLiteral("mmm"),
        QStringLiteral("ehm"), QStringLiteral("emm"), QStringLiteral("mhm"),
    };
    return fillers;
}

const QStringList& ambiguousFillers()
{
    static const QStringList fillers = {
        QStringLiteral("eh"), QStringLiteral("este"), QStringLiteral("o sea"), QStringLiteral("like"),
        QStringLiteral("you know"), QStringLiteral("I mean"), QStringLiteral("bueno"), QStringLiteral("pues"),
        QStringLiteral("entonces"), QStringLiteral("sort of"), QStringLiteral("kind of"),
        QStringLiteral("basically"), QStringLiteral("right"), QStringLiteral("okay so"),
        QStringLiteral("digamos"),
    };
    return fillers;
}

bool isUnambiguousFiller(const QString& word)
{
    // The view must not outlive the lowered text it looks into.
    const QString lowered = unicode::lower(word);
    const auto key = unicode::trimmed(lowered, [](char32_t c) {
        return unicode::isPunctuation(c) || unicode::isHorizontalSpace(c);
    });
    return unambiguousFillers().contains(key.toString());
}

bool containsAnyFiller(const QString& text)
{
    for (const auto& piece : splitAtSpaces(text))
        if (isUnambiguousFiller(piece))
            return true;
    QString padded = u' ' + unicode::lower(text) + u' ';
    padded.replace(u',', u' ');
    return hasAmbiguousFiller(padded);
}

QString stripUnambiguousFillers(const QString& text)
{
    const auto pieces = splitAtSpaces(text);
    QStringList out;
    bool capitalizeNext = false;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& word = pieces.at(i);
        if (isUnambiguousFiller(word)) {
            const QChar last = word.back();
            if (isSentenceEnd(last) && !out.isEmpty()) {
                auto trimmed = unicode::trimmed(out.last(), [](char32_t c) { return c == U','; }).toString();
                out.last() = trimmed + last;
            }
            if (i == 0 || out.isEmpty())
                capitalizeNext = true;
            else if (!out.last().isEmpty() && isSentenceEnd(out.last().back()))
                capitalizeNext = true;
            continue;
        }
        if (capitalizeNext && unicode::isLowercase(unicode::firstGrapheme(word)))
            out.append(unicode::capitalizeFirst(word));
        else
            out.append(word);
        capitalizeNext = false;
    }
    return out.join(u' ');
}

bool containsSpokenCommand(const QString& text)
{
    const QString lowered = unicode::lower(text);
    for (const auto& command : breakCommands())
        if (lowered.contains(command.phrase))
            return true;
    return false;
}

QString applySpokenCommands(const QString& text)
{
    QString current = text;
    for (const auto& [expression, replacement] : breakExpressions()) {
        if (expression)
            current = expression->replaceAll(current, replacement);
    }
    return current;
}

bool fastPathEligible(const QString& text, int maxWords)
{
    const QString stripped = stripUnambiguousFillers(text);
    const auto words = wordCount(stripped);
    if (words == 0 || words > maxWords)
        return false;
    if (containsSpokenCommand(stripped))
        return false;
    QString padded = u' ' + unicode::lower(stripped) + u' ';
    for (const auto& marker : selfCorrectionMarkers())
        if (padded.contains(marker))
            return false;
    padded.replace(u',', u' ');
    return !hasAmbiguousFiller(padded);
}

QString fastFormat(const QString& text, bool casual)
{
    QString s = unicode::trimmedWhiteSpace(stripUnambiguousFillers(text));
    if (s.isEmpty())
        return s;
    if (unicode::isLowercase(unicode::firstGrapheme(s)))
        s = unicode::capitalizeFirst(s);
    if (casual && s.endsWith(u'.') && !s.endsWith(QStringLiteral("..")))
        s.chop(1);
    return s;
}

QString dropPeriodAfterBareAddress(const QString& text)
{
    static const auto address = IcuRegex::compile(QStringLiteral(
        "^(?:https?://)?(?:[\\p{L}\\p{N}._%+-]+@)?(?:[\\p{L}\\p{N}-]+\\.)+\\p{L}{2,}(?:/\\S*)?\\.$"));
    if (address && address->search(text))
        return text.first(text.size() - 1);
    return text;
}

} // namespace tovik::TextRules
