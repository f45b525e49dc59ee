#pragma once

#include "core/insights/calendar.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

namespace tovik::TeachSchedule {

// The practice lessons' later steps: command mode after 10 dictations or 1,000 words,
// a check-in from the third day of use on a day with dictation.
inline constexpr qint64 dictations = 10;
inline constexpr qint64 words = 1000;
inline constexpr qint64 checkInDay = 3;

struct Tally {
    qint64 dictations = 0; // with some text
    qint64 words = 0;
    qint64 days = 0;
    bool dictatedToday = false;
    bool operator==(const Tally&) const = default;
};

Tally tally(const QList<std::pair<QDateTime, QString>>& entries, const QDateTime& now, const Calendar& calendar);
bool commandModeDue(const Tally& tally);
bool checkInDue(const Tally& tally);
// "You’ve written 950 words with your voice.", rounded down to 50 from 100, "1,000" from 1,000.
QString wordsLine(const Tally& tally);

} // namespace tovik::TeachSchedule
