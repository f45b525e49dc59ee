#pragma once

#include <QString>

namespace tovik::TimeSavedCard {

// A saved time in minutes, worded in minutes below 59.5 and in hours from there:
// "1 minute", "25 minutes", "1.5 hours" (short: "25 min", "1.5 h"). Negative or not a number
// counts as 0. Digits are never grouped.
QString amount(double minutes, bool isShort);

// The time the words would take to type at 41 words a minute, less the time spent
// talking them, never negative.
double minutesSaved(double words, double audioSeconds);

} // namespace tovik::TimeSavedCard
