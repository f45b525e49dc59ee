#include "core/text/dictionary_import.h"
#include "core/text/unicode_text.h"

// Comma-separated reading shared by the dictionary and snippet imports.
namespace tovik::DictionaryImport {

QChar separator(const QString& text)
{
    QStringList lines = unicode::splitWhere(text, unicode::isLineBreak);
    if (lines.size() > 20)
        lines.resize(20);
    const auto hasTab = [](const QString& line) { return line.contains(u'\t'); };
    if (!lines.isEmpty() && std::all_of(lines.begin(), lines.end(), hasTab))
        return u'\t';
    qsizetype commas = 0;
    qsizetype semicolons = 0;
    qsizetype tabs = 0;
    for (const auto& line : lines) {
        bool quoted = false;
        for (QChar c : line) {
            if (c == u'"')
                quoted = !quoted;
            else if (!quoted && c == u',')
                ++commas;
            else if (!quoted && c == u';')
                ++semicolons;
            else if (!quoted && c == u'\t')
                ++tabs;
        }
    }
    if (commas >= semicolons && commas >= tabs)
        return u',';
    return semicolons >= tabs ? u';' : u'\t';
}

QList<QStringList> csvRows(const QString& source, QChar separator)
{
    QString text = source;
    // A text ending in CR LF ends in one character that is not LF, so it gets one more.
    if (text.isEmpty() || !text.endsWith(u'\n') || text.endsWith(QStringLiteral("\r\n")))
        text.append(u'\n');
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    const auto endField = [&] {
        row.append(field);
        field.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c != u'"') {
                field.append(c);
            } else if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                field.append(u'"');
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == u'"' && unicode::trimmedHorizontal(field).isEmpty()) {
            field.clear();
            quoted = true;
        } else if (c == separator) {
            endField();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endField();
            rows.append(row);
            row.clear();
        } else {
            field.append(c);
        }
    }
    return rows;
}

} // namespace tovik::DictionaryImport
