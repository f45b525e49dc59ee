#pragma once

#include "core/insights/calendar.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// The stretches of history the insights page shows. A range has no end: every dictation
// at or after its start belongs to it.
enum class InsightsRange {
    day, // from the start of today
    week, // a rolling 7 days, today included
    month, // the calendar month of now
    year, // the calendar year of now
};

namespace InsightsRanges {

// day, week, month, year.
const QList<InsightsRange>& allCases();
QString rawValue(InsightsRange range); // "Day", "Week", "Month", "Year"
// Exact, case-sensitive.
std::optional<InsightsRange> fromRawValue(const QString& text);
// The range to restore from a stored preference: "All time" (an older choice) is the year;
// anything unknown or absent is the week.
InsightsRange fromSaved(const std::optional<QString>& text);

} // namespace InsightsRanges

namespace InsightsEngine {

// The first instant of the range as seen at `now`.
QDateTime start(InsightsRange range, const QDateTime& now, const Calendar& calendar);

} // namespace InsightsEngine

} // namespace tovik
