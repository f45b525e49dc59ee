#include "core/log/log_line.h"

namespace tovik {

namespace {

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

QString escaped(char16_t c)
{
    switch (c) {
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        return c < 0x100 ? QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'))
                         : QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
}

} // namespace

QString escapeControls(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (isControl(c.unicode()))
            out += escaped(c.unicode());
        else
            out += c;
    }
    return out;
}

QByteArray formatLogLine(const QDateTime& when, LogLevel level, const QString& text)
{
    const QString word = level == LogLevel::info ? QStringLiteral("INFO") : QStringLiteral("ERROR");
    const QString stamp = when.toUTC().toString(Qt::ISODateWithMs);
    return (stamp + QLatin1Char(' ') + word + QLatin1Char(' ') + escapeControls(text) + QLatin1Char('\n')).toUtf8();
}

} // namespace tovik
