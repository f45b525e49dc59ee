#pragma once

#include "core/insights/calendar.h"
#include "core/insights/insights_range.h"
#include "core/insights/insights_snapshot.h"
#include "core/insights/milestones.h"
#include "core/insights/profile_facts.h"
#include "core/insights/profile_update.h"
#include "core/insights/record_digest.h"
#include "core/insights/voice_print.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <array>
#include <optional>

namespace tovik {

// Every number the Home page shows besides its card deck. Day dates are day starts in the
// calendar the facts were computed in.
struct HomeFacts {
    struct Day {
        QDateTime date;
        qint64 words = 0;
        bool operator==(const Day&) const = default;
    };

    int year = 0;
    QList<std::optional<qint64>> yearDays; // words per day of `year`; absent after today
    QDateTime yearStart = distantPast();
    std::optional<QDateTime> firstDay;
    QSet<QDateTime> runDays;
    QSet<QDateTime> passDays;
    qint64 today = 0;
    std::optional<qint64> usual; // words of a usual active day of the last 30
    std::optional<Day> best;
    QList<Day> week; // the seven days ending today, oldest first
    bool passUsed = false;
    int streak = 0;
    int longest = 0;
    qint64 allTimeWords = 0;
    std::optional<Milestone> passedBook;
    std::optional<Milestone> nextBook;
    double minutesSavedAll = 0;
    double minutesSavedWeek = 0;
    std::optional<int> wpm;
    QHash<InsightsRange, QList<PrintStroke>> prints;
    QList<DictationRecord> feed; // newest first, at most 300
    qint64 olderCount = 0;
    std::optional<QDateTime> firstDate;
    qint64 activeDays = 0;
    std::optional<ProfileFacts> profile;
    std::optional<MonthFold> month;
    std::optional<QDateTime> profileReadyAt;
    std::optional<ProfileUpdate> update;

    // Word counts that shade the year grid's days, from the usual day, else half the best.
    std::array<qint64, 3> levels() const;

    // A fixed date far before any dictation.
    static QDateTime distantPast();

    // Lets the main window tell a fresh computation from the one it shows.
    bool operator==(const HomeFacts&) const = default;
};

namespace InsightsEngine {

// Pure. `snapshot` must be computed from the same records, day and calendar; `unlockWords`
// is what makes a month's profile measurable (2,000 when absent).
HomeFacts homeFacts(const QList<DictationRecord>& records, const InsightsSnapshot& snapshot,
                    std::optional<qint64> unlockWords, const QDateTime& now, const Calendar& calendar);
HomeFacts homeFacts(const HistoryDigest& history, const InsightsSnapshot& snapshot, std::optional<qint64> unlockWords,
                    const QDateTime& now, const Calendar& calendar);

} // namespace InsightsEngine

} // namespace tovik
