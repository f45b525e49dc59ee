#include "core/insights/home_facts.h"

namespace tovik::InsightsEngine {

HomeFacts homeFacts(const QList<DictationRecord>& records, const InsightsSnapshot& snapshot,
                    std::optional<qint64> unlockWords, const QDateTime& now, const Calendar& calendar)
{
    Q_UNUSED(records);
    Q_UNUSED(unlockWords);
    Q_UNUSED(now);
    Q_UNUSED(calendar);
    HomeFacts facts;
    facts.allTimeWords = snapshot.allTime.words;
    return facts;
}

} // namespace tovik::InsightsEngine
