#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tovik {

// Dates in the history database: UTC text "yyyy-MM-dd HH:mm:ss.SSS" (Gregorian calendar,
// millisecond precision), which orders as time under text comparison.
QString storedDateText(const QDateTime& date);

// Reads the stored form; also takes the shorter forms "yyyy-MM-dd HH:mm:ss",
// "yyyy-MM-dd HH:mm" and "yyyy-MM-dd", a "T" in place of the blank, and a fraction of
// any length (cut to milliseconds). Anything else gives nothing.
std::optional<QDateTime> dateFromStoredText(QStringView text);

} // namespace tovik
