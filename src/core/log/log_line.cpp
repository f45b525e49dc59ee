#include "core/log/log_line.h"

namespace tovik {

QByteArray formatLogLine(const QDateTime& when, LogLevel level, const QString& text)
{
    const QString word = level == LogLevel::info ? QStringLiteral("INFO") : QStringLiteral("ERROR");
    const QString stamp = when.toUTC().toString(Qt::ISODateWithMs);
    return (stamp + QLatin1Char(' ') + word + QLatin1Char(' ') + text + QLatin1Char('\n')).toUtf8();
}

} // namespace tovik
