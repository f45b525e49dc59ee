// "history.csv": one row per dictation, for a spreadsheet.
#include "core/export/data_export.h"

#include "core/text/unicode_text.h"

#include <charconv>

namespace tovik::DataExport {

namespace {

// Runs of characters between whitespace characters; a character counts as whitespace
// when its first scalar is.
int wordCount(const QString& text)
{
    int words = 0;
    bool inWord = false;
    auto visit = [&](bool space) {
        if (!space && !inWord)
            ++words;
        inWord = !space;
    };
    if (unicode::isAscii(text)) {
        for (QChar c : text)
            visit(unicode::isWhiteSpace(c.unicode()));
        return words;
    }
    const auto bounds = unicode::graphemeBoundaries(text);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i)
        visit(unicode::isWhiteSpace(unicode::firstScalar(QStringView(text).mid(bounds[i], bounds[i + 1] - bounds[i]))));
    return words;
}

// A character that forces quoting: a comma, a double quote, or one that starts with a line break.
bool needsQuotes(const QString& text)
{
    const bool candidate = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == u',' || c == u'"' || unicode::isLineBreak(c.unicode());
    });
    if (!candidate || unicode::isAscii(text))
        return candidate;
    const auto bounds = unicode::graphemeBoundaries(text);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView character = QStringView(text).mid(bounds[i], bounds[i + 1] - bounds[i]);
        if (character == u"," || character == u"\"" || unicode::isLineBreak(unicode::firstScalar(character)))
            return true;
    }
    return false;
}

// A leading "=", "+", "-", "@", tab or carriage return would make a spreadsheet run the
// field as a formula: an apostrophe in front keeps it text.
QString escaped(QString field)
{
    if (!field.isEmpty()) {
        const char32_t first = unicode::firstScalar(field);
        if (first == U'=' || first == U'+' || first == U'-' || first == U'@' || first == U'\t' || first == U'\r')
            field.prepend(QLatin1Char('\''));
    }
    if (!needsQuotes(field))
        return field;
    field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

// printf's "%.1f": the exact binary value rounded, an exact half to even (2.25 gives
// 2.2), with a point whatever the locale.
QString oneDecimal(double value)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return QString::fromLatin1(buffer, end.ptr - buffer);
}

} // namespace

QString csv(const QList<DictationRecord>& records)
{
    QStringList lines{QStringLiteral("date,app,seconds,words,said,typed,languages")};
    lines.reserve(records.size() + 1);
    for (const auto& r : records) {
        const QStringList fields{
            isoDate(r.createdAt),
            r.appName.value_or(QString()),
            oneDecimal(r.audioDuration),
            QString::number(r.insertedText ? wordCount(*r.insertedText) : 0),
            r.rawText.value_or(QString()),
            r.insertedText.value_or(QString()),
            r.languages.value_or(QString()),
        };
        QStringList cells;
        cells.reserve(fields.size());
        for (const auto& field : fields)
            cells.append(escaped(field));
        lines.append(cells.join(QLatin1Char(',')));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QByteArray csvData(const QList<DictationRecord>& records)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + csv(records).toUtf8();
}

} // namespace tovik::DataExport
