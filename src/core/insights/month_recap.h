#pragma once

#include "core/insights/calendar.h"
#include "core/insights/deep_statistics.h"
#include "core/insights/first_seen.h"
#include "core/insights/milestones.h"
#include "core/insights/period.h"
#include "core/insights/record_digest.h"
#include "core/seals/badges.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// The stretch of a threshold recap: from one profile threshold's word count to the next.
struct WordsSpan {
    qint64 from = 0;
    qint64 to = 0;
    QDateTime start; // the first dictation of the stretch
    QDateTime end; // the dictation that passed `to`

    QString title() const; // "The 2,000"
    QString range() const; // "your first 2,000", "2,000 to 4,000"
    bool operator==(const WordsSpan&) const = default;
};

// A recap of a calendar month, or of the stretch that passed a profile threshold.
struct MonthRecap {
    // How the closing poster takes its leave.
    struct Farewell {
        enum class Kind { seeYouIn, stillGoing, thatWas };
        Kind kind = Kind::stillGoing;
        std::optional<QDateTime> next; // seeYouIn: the first instant of the next month
        bool operator==(const Farewell&) const = default;
    };

    static constexpr qint64 shelfSpace = 6; // seals the shelf poster shows

    explicit MonthRecap(QDateTime month) : month(std::move(month)) {}

    QDateTime month;
    bool complete = false;
    InsightsPeriod period;
    InsightsDeep deep;
    qint64 activeDays = 0;
    qint64 longestRun = 0;
    std::optional<double> change; // against the month before, a fraction
    bool firstMonth = false;
    QList<Milestone> booksPassed;
    std::optional<Milestone> nextBook;
    double nextBookProgress = 0;
    QList<Badge> badges;
    std::optional<WordsSpan> span;
    QList<qint64> dayWords;
    qint64 dictationsSoFar = 0;

    qint64 shelfMore() const { return std::max<qint64>(0, badges.size() - shelfSpace); }
    Farewell farewell(const QDateTime& now, const Calendar& calendar) const;

    // Lets a holder tell a fresh recap from the one it shows.
    bool operator==(const MonthRecap&) const = default;
};

namespace InsightsEngine {

// The recap of the calendar month holding `month`, over the whole history (the month
// before, the words before it and the seals come from outside the month). Without seal
// states the recap judges the seals itself.
MonthRecap recap(const QDateTime& month, const QList<DictationRecord>& records,
                 const std::optional<QList<BadgeState>>& badges, const QDateTime& now, const Calendar& calendar);
MonthRecap recap(const QDateTime& month, const HistoryDigest& history, const std::optional<QList<BadgeState>>& badges,
                 const QDateTime& now, const Calendar& calendar);
// Every month's recap, newest first, sharing one first-seen map and one pass over the words,
// so that a long history costs in proportion to its length. Without seal states the seals
// are judged once over the whole history.
QList<MonthRecap> recaps(const QList<DictationRecord>& records, const std::optional<QList<BadgeState>>& badges,
                         const QDateTime& now, const Calendar& calendar);
QList<MonthRecap> recaps(const HistoryDigest& history, const std::optional<QList<BadgeState>>& badges,
                         const QDateTime& now, const Calendar& calendar);
// The recap of the stretch of dictations that carried the all-time words from the profile
// threshold before `threshold` up to it; none when the history never reaches it, or when one
// dictation carried the count over both.
std::optional<MonthRecap> recap(qint64 threshold, const QList<DictationRecord>& records,
                                const std::optional<QList<BadgeState>>& badges, const QDateTime& now,
                                const Calendar& calendar);
// The profile thresholds `words` has reached, largest first.
QList<qint64> exhibitions(qint64 words);

// The first instant of every month with a counted dictation, newest first.
QList<QDateTime> months(const QList<DictationRecord>& records, const Calendar& calendar);
// The same over a history digested with the calendar.
QList<QDateTime> months(const HistoryDigest& history, const Calendar& calendar);
// "March", or "March 2025" outside the year of `now`.
QString monthName(const QDateTime& month, const QDateTime& now, const Calendar& calendar);

} // namespace InsightsEngine

} // namespace tovik
