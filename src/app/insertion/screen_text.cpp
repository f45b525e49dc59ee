#include "app/insertion/screen_text.h"

#include <QList>

namespace tovik::CommandRequest {

namespace {
bool isSpace(const QString& text, qsizetype i)
{
    const char32_t c = text[i].isSurrogate() && i + 1 < text.size() ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                                                    : text[i].unicode();
    return QChar::isSpace(c);
}

QString collapseBlanks(const QString& line)
{
    QString out;
    out.reserve(line.size());
    bool inRun = false;
    for (const QChar c : line) {
        const bool blank = c == u' ' || c == u'\t';
        if (blank && inRun)
            continue;
        out.append(blank ? QChar(u' ') : c);
        inRun = blank;
    }
    return out;
}

bool lonePunctuation(const QString& line)
{
    const QList<uint> points = line.toUcs4();
    return points.size() == 1 && !QChar::isLetterOrNumber(points.first());
}
} // namespace

int wordCount(const QString& text)
{
    int count = 0;
    bool inWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate())
            continue;
        const bool space = isSpace(text, i);
        if (!space && !inWord)
            ++count;
        inWord = !space;
    }
    return count;
}

std::optional<QString> capped(const QString& text, int maxWords)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    int count = 0;
    bool inWord = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (trimmed[i].isLowSurrogate())
            continue;
        const bool space = isSpace(trimmed, i);
        if (!space && !inWord) {
            ++count;
            if (count > maxWords)
                return trimmed.left(i).trimmed() + QStringLiteral(" \u2026");
        }
        inWord = !space;
    }
    return trimmed;
}

std::optional<QString> screenText(const QStringList& lines, int maxWords)
{
    QStringList kept;
    for (const QString& raw : lines) {
        const QString line = collapseBlanks(raw).trimmed();
        if (line.isEmpty() || lonePunctuation(line))
            continue;
        const qsizetype from = std::max<qsizetype>(0, kept.size() - 6);
        if (kept.mid(from).contains(line))
            continue;
        kept.append(line);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return capped(kept.join(u'\n'), maxWords);
}

} // namespace tovik::CommandRequest
