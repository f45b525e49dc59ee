#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tovik {

enum class LogLevel { info, error };

// One entry of the log file: "2026-03-04T05:06:07.089Z INFO text\n" (UTC, milliseconds).
// The text goes in unchanged, line feeds and all.
QByteArray formatLogLine(const QDateTime& when, LogLevel level, const QString& text);

} // namespace tovik
