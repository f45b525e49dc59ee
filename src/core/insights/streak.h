#pragma once

#include "core/insights/calendar.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <optional>
#include <vector>

namespace tovik {

// The day streak: consecutive calendar days with dictation up to today. A single missed
// day between two dictated days can be bridged by a freeze, at most one per 7 days of a
// run, and only once the run has a dictated day after it.
struct InsightsStreak {
    enum class Day { dictated, freeze, missed, today };

    int current = 0;
    int longest = 0;
    // Starts of days.
    std::optional<QDateTime> runStart;
    std::optional<QDateTime> runEnd;
    std::optional<QDateTime> longestStart;
    std::optional<QDateTime> longestEnd;
    QList<Day> week; // 7 cells, today minus 6 ... today

    bool operator==(const InsightsStreak&) const = default;
};

struct InsightsRuns {
    QSet<QDateTime> run; // the dictated days of the current run
    QSet<QDateTime> passes; // the freeze days of every run reaching `back`
};

namespace InsightsEngine {

// Reads only the creation time: every record given counts, whatever its text.
InsightsStreak streak(const QList<DictationRecord>& records, const QDateTime& now, const Calendar& calendar);
// The same over the day numbers of the dictations (Calendar::dayNumber), repeats allowed.
InsightsStreak streak(std::vector<int> dayNumbers, const QDateTime& now, const Calendar& calendar);
// `days` holds starts of days with dictation; runs whose last day is before `back`
// contribute no freeze days, and at most 400 earlier runs are searched.
InsightsRuns runs(const QSet<QDateTime>& days, const QDateTime& now, const Calendar& calendar, const QDateTime& back);

} // namespace InsightsEngine

} // namespace tovik
