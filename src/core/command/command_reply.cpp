#include "core/command/command_prompt.h"

#include "core/text/icu_regex.h"
#include "core/text/unicode_text.h"

#include <QSet>
#include <optional>

// Turning a command's model reply into text that can be placed.
namespace tovik::CommandPrompt {

namespace {

struct ScriptRange {
    char32_t first;
    char32_t last;
    int script;
};

// Tested in order; the first range that holds wins. Alphabetic scalars outside them are 10.
constexpr ScriptRange scriptRanges[] = {
    {0x0041, 0x024F, 0}, {0x1E00, 0x1EFF, 0}, {0x0370, 0x03FF, 1}, {0x0400, 0x052F, 2}, {0x0590, 0x05FF, 3},
    {0x0600, 0x06FF, 4}, {0x0750, 0x077F, 4}, {0x0900, 0x097F, 5}, {0x0E00, 0x0E7F, 6}, {0x3040, 0x30FF, 7},
    {0x2E80, 0x2FFF, 8}, {0x3400, 0x9FFF, 8}, {0xF900, 0xFAFF, 8}, {0x1100, 0x11FF, 9}, {0xAC00, 0xD7AF, 9},
};

std::optional<int> script(char32_t scalar)
{
    if (!unicode::isLetter(scalar) && !unicode::isMark(scalar))
        return std::nullopt;
    for (const auto& range : scriptRanges)
        if (scalar >= range.first && scalar <= range.last)
            return range.script;
    return 10;
}

bool isSentenceEnd(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?' || c == u'…' || c == u'。';
}

bool startsWithLineBreak(QStringView text)
{
    return !text.isEmpty() && unicode::isLineBreak(unicode::firstScalar(text));
}

} // namespace

std::optional<QString> addedText(const QString& reply)
{
    static const auto open = IcuRegex::compile(QStringLiteral("^<\\s*after\\s*/?\\s*>"), IcuRegex::CaseInsensitive);
    static const auto close = IcuRegex::compile(QStringLiteral("<\\s*/\\s*after\\s*>\\s*$"), IcuRegex::CaseInsensitive);
    const QString trimmed = unicode::trimmedWhiteSpace(reply);
    qsizetype end = -1;
    open->forEachMatch(trimmed, [&](const IcuRegex::Match& match) {
        end = match.end;
        return false;
    });
    if (end < 0)
        return std::nullopt;
    QString rest = trimmed.mid(end);
    qsizetype closing = -1;
    close->forEachMatch(rest, [&](const IcuRegex::Match& match) {
        closing = match.start;
        return false;
    });
    if (closing >= 0)
        rest.truncate(closing);
    return rest;
}

RunOn withoutRunOn(const QString& text, const QString& source, const QString& instruction)
{
    static const auto afterTag = IcuRegex::compile(QStringLiteral("<\\s*after\\s*/?\\s*>"), IcuRegex::CaseInsensitive);
    static const auto roleTag = IcuRegex::compile(
        QStringLiteral("<\\s*/?\\s*(after|assistant|user|system|commentary|analysis|final|instruction|selection|screen|"
                       "preferences)\\b[^>]*>|<\\|"),
        IcuRegex::CaseInsensitive);
    RunOn out{text, false};
    if (afterTag->search(text)) {
        QStringList pieces;
        for (const QString& piece : afterTag->replaceAll(text, u"\u0001").split(QChar(1), Qt::SkipEmptyParts)) {
            const QString trimmed = unicode::trimmedWhiteSpace(piece);
            if (!trimmed.isEmpty())
                pieces.append(trimmed);
        }
        if (!pieces.isEmpty())
            out = {pieces.last(), true};
    }
    const QString& kept = out.text;
    qsizetype cutAt = kept.size();
    roleTag->forEachMatch(kept, [&](const IcuRegex::Match& match) {
        cutAt = match.start;
        return false;
    });
    const QString lowered = unicode::lower(instruction);
    if (!lowered.contains(QStringLiteral("transl")) && !lowered.contains(QStringLiteral("tradu"))) {
        QSet<int> scripts;
        for (const char32_t c : source.toUcs4())
            if (const auto s = script(c))
                scripts.insert(*s);
        bool sentenceEnded = false;
        for (qsizetype i = 0; i < cutAt; ++i) {
            char32_t c = kept.at(i).unicode();
            const bool pair = kept.at(i).isHighSurrogate() && i + 1 < kept.size();
            if (pair)
                c = QChar::surrogateToUcs4(kept.at(i), kept.at(i + 1));
            const auto s = script(c);
            if (s && !scripts.contains(*s)) {
                if (sentenceEnded)
                    cutAt = i;
                break;
            }
            sentenceEnded = sentenceEnded || isSentenceEnd(kept.at(i));
            if (pair)
                ++i;
        }
    }
    if (cutAt >= kept.size())
        return out;
    QStringView before = QStringView(kept).left(cutAt);
    for (qsizetype i = before.size() - 1; i >= 0; --i)
        if (isSentenceEnd(before.at(i))) {
            before = before.left(i + 1);
            break;
        }
    return {unicode::trimmedWhiteSpace(before), true};
}

QString joined(const QString& added, const QString& base)
{
    const QStringView last = unicode::lastGrapheme(base);
    if (startsWithLineBreak(last))
        return added + QStringLiteral("\n\n");
    return QStringLiteral("\n\n") + added;
}

Split::Split(const QString& text)
{
    const QStringView view(text);
    qsizetype start = 0;
    while (start < view.size() && unicode::isWhiteSpace(unicode::firstScalar(view.mid(start))))
        start += view.at(start).isHighSurrogate() ? 2 : 1;
    qsizetype end = view.size();
    while (end > start && unicode::isWhiteSpace(unicode::lastScalar(view.left(end))))
        end -= view.at(end - 1).isLowSurrogate() ? 2 : 1;
    leading = text.left(start);
    core = text.mid(start, end - start);
    trailing = text.mid(end);
}

QString Split::clean(const QString& reply) const
{
    const QString fence = QStringLiteral("```");
    const QString trimmed = unicode::trimmedWhiteSpace(reply);
    if (core.startsWith(fence))
        return trimmed;
    if (trimmed.size() < 7 || !trimmed.startsWith(fence) || !trimmed.endsWith(fence))
        return trimmed;
    QString inner = trimmed.mid(3, trimmed.size() - 6);
    const qsizetype lineEnd = inner.indexOf(QLatin1Char('\n'));
    if (lineEnd >= 0 && !inner.left(lineEnd).contains(QLatin1Char(' ')))
        inner.remove(0, lineEnd + 1);
    return unicode::trimmedWhiteSpace(inner);
}

} // namespace tovik::CommandPrompt
