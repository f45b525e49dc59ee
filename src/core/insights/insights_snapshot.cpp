#include "core/insights/insights_snapshot.h"

#include "core/insights/calendar.h"
#include "core/insights/profile_schedule.h"
#include "core/insights/word_rules.h"

namespace tovik::InsightsEngine {

InsightsSnapshot compute(const QList<DictationRecord>& records, const QStringList& dictionary, const QDateTime& now,
                         const Calendar& calendar, std::optional<qint64> unlockWords)
{
    Q_UNUSED(dictionary);
    Q_UNUSED(now);
    Q_UNUSED(calendar);
    InsightsSnapshot snapshot;
    const QList<DictationRecord> kept = counted(records);
    snapshot.allTime.dictations = kept.size();
    for (const DictationRecord& record : kept)
        snapshot.allTime.words += wordCount(record.insertedText);
    if (snapshot.allTime.words >= unlockWords.value_or(ProfileSchedule::first)) {
        snapshot.profile = profile(kept);
        snapshot.spots = spots(kept, snapshot.profile);
    }
    return snapshot;
}

} // namespace tovik::InsightsEngine
