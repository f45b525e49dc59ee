#pragma once

#include <QDateTime>
#include <optional>

class QJsonValue;

namespace tovik {

// Dates inside our stored JSON documents are numbers of seconds since
// 2001-01-01 00:00:00 UTC, the form the user-defaults coder has always written.
double secondsSinceReferenceDate(const QDateTime& date);
QDateTime dateFromReferenceSeconds(double seconds);

// A JSON number read as such a date; absent for anything that is not a finite number.
std::optional<QDateTime> referenceDateFromJson(const QJsonValue& value);

} // namespace tovik
