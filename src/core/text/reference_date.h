#pragma once

#include <QDateTime>
#include <optional>

class QJsonValue;

namespace tovik {

// Dates inside our stored JSON documents are numbers of seconds since
// 2001-01-01 00:00:00 UTC, the form the user-defaults coder has always written.
double secondsSinceReferenceDate(const QDateTime& date);
// None outside the years 1 to 9999 (and for NaN).
std::optional<QDateTime> dateFromReferenceSeconds(double seconds);

// A JSON number read as such a date; absent for anything else, or a date out of that range.
std::optional<QDateTime> referenceDateFromJson(const QJsonValue& value);

} // namespace tovik
