#include "core/keys/dotenv.h"

#include <QFile>

namespace tovik {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n': case u'\r': case u'\v': case u'\f': case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimHorizontal(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isLineBreak(text[i])) {
            if (i > start)
                lines.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

QString unquote(const QString& value)
{
    if (value.size() < 2)
        return value;
    for (const QChar quote : {QLatin1Char('"'), QLatin1Char('\'')}) {
        if (value.front() == quote && value.back() == quote)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

QMap<QString, QString> parseDotenv(const QString& text)
{
    const QString exportPrefix = QStringLiteral("export ");
    QMap<QString, QString> entries;
    for (const QString& rawLine : splitLines(text)) {
        QString line = trimHorizontal(rawLine);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(exportPrefix))
            line.remove(0, exportPrefix.size());
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        entries.insert(trimHorizontal(line.left(equals)), unquote(trimHorizontal(line.mid(equals + 1))));
    }
    return entries;
}

QString formatDotenv(const QMap<QString, QString>& entries, QStringList* dropped)
{
    QString text;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const QString& name = it.key();
        const QString& value = it.value();
        // No escapes exist, but the reader removes one pair of outer quotes whatever lies
        // between them, so a quoted value always reads back as itself.
        const QString quoted = QLatin1Char('"') + value + QLatin1Char('"');
        const QString lines[] = {
            name + QLatin1Char('=') + value,
            name + QLatin1Char('=') + quoted,
            QStringLiteral("export ") + name + QLatin1Char('=') + value,
            QStringLiteral("export ") + name + QLatin1Char('=') + quoted,
        };
        const QString* chosen = nullptr;
        for (const QString& line : lines) {
            const QMap<QString, QString> read = parseDotenv(line);
            if (read.size() == 1 && read.firstKey() == name && read.first() == value) {
                chosen = &line;
                break;
            }
        }
        if (chosen)
            text += *chosen + QLatin1Char('\n');
        else if (dropped)
            dropped->append(name);
    }
    return text;
}

QMap<QString, QString> parseDotenvFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseDotenv(QString::fromUtf8(file.readAll()));
}

} // namespace tovik
