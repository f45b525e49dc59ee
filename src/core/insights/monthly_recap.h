#pragma once

#include "core/seals/badges.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace tovik {

class Calendar;

// A stretch of the history told as a recap: a calendar month, or the stretch in which the
// total words passed a threshold. So far what the main window reads.
struct MonthRecap {
    QDateTime start;
    QDateTime end;
    qint64 dictations = 0;      // in the stretch
    qint64 words = 0;           // in the stretch
    qint64 dictationsSoFar = 0; // from the first dictation to the end of the stretch
    QList<BadgeState> badges;
    bool operator==(const MonthRecap&) const = default;
};

namespace InsightsEngine {

// The first moments of the months holding a dictation with inserted text, once each,
// newest first.
QList<QDateTime> months(const QList<DictationRecord>& records, const Calendar& calendar);
// The recap of the calendar month beginning at `month`.
MonthRecap recap(const QDateTime& month, const QList<DictationRecord>& records, const QList<BadgeState>& badges,
                 const QDateTime& now, const Calendar& calendar);
// The stretch in which the total words reached `threshold`; none when they never did.
std::optional<MonthRecap> recap(qint64 threshold, const QList<DictationRecord>& records,
                                const std::optional<QList<BadgeState>>& badges, const QDateTime& now,
                                const Calendar& calendar);

} // namespace InsightsEngine

} // namespace tovik
