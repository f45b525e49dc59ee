#pragma once

#include "core/insights/calendar.h"
#include "core/insights/deep_statistics.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace tovik {

// One day of the streak calendar.
struct DayFact {
    QDateTime date; // start of the day
    qint64 words = 0;
    qint64 dictations = 0;
    qint64 apps = 0; // distinct app names, "Unknown app" for records without one
    std::optional<QString> topApp; // most words; the first name in string order on a tie
    bool operator==(const DayFact&) const = default;
};

namespace InsightsEngine {

// `weeks` whole weeks, Sunday first, ending with the current week: a fact per day that has
// begun, an absent entry for each day still to come.
QList<std::optional<DayFact>> calendarDays(const QList<DictationRecord>& records, int weeks, const QDateTime& now,
                                           const Calendar& calendar);
// Words of each day from the day of `start` through today; empty when `start` is later.
QList<qint64> dailyWords(const QList<DictationRecord>& records, const QDateTime& start, const QDateTime& now,
                         const Calendar& calendar);
// Six length bands, always all present.
QList<InsightsCount> talkLengths(const QList<DictationRecord>& records);
// The same three over records digested with the calendar.
struct RecordDigest;
QList<std::optional<DayFact>> calendarDays(const QList<const RecordDigest*>& records, int weeks, const QDateTime& now,
                                           const Calendar& calendar);
QList<qint64> dailyWords(const QList<const RecordDigest*>& records, const QDateTime& start, const QDateTime& now,
                         const Calendar& calendar);
QList<InsightsCount> talkLengths(const QList<const RecordDigest*>& records);

} // namespace InsightsEngine

} // namespace tovik
