#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tovik {

enum class LogLevel { info, error };

// One entry of the log file: "2026-03-04T05:06:07.089Z INFO text\n" (UTC, milliseconds), the
// text with its control characters escaped (escapeControls()), so that every entry is one line.
QByteArray formatLogLine(const QDateTime& when, LogLevel level, const QString& text);

// The text with every control character written out: line feed, carriage return and tab as
// "\n", "\r" and "\t", the others (C0, DEL, C1, the line and paragraph separators) as "\xNN"
// or "\uNNNN". Text from a link or a server can then never start a line of its own.
QString escapeControls(const QString& text);

} // namespace tovik
