#include "core/insights/monthly_recap.h"

#include "core/insights/calendar.h"
#include "core/insights/word_rules.h"

#include <algorithm>

namespace tovik::InsightsEngine {

namespace {

QList<DictationRecord> oldestFirst(const QList<DictationRecord>& records)
{
    QList<DictationRecord> kept = counted(records);
    std::stable_sort(kept.begin(), kept.end(),
                     [](const DictationRecord& a, const DictationRecord& b) { return a.createdAt < b.createdAt; });
    return kept;
}

} // namespace

QList<QDateTime> months(const QList<DictationRecord>& records, const Calendar& calendar)
{
    QList<QDateTime> starts;
    for (const DictationRecord& record : records) {
        if (!isCounted(record))
            continue;
        const QDateTime start = calendar.startOfMonth(record.createdAt);
        if (!starts.contains(start))
            starts.append(start);
    }
    std::sort(starts.begin(), starts.end(), std::greater<>());
    return starts;
}

MonthRecap recap(const QDateTime& month, const QList<DictationRecord>& records, const QList<BadgeState>& badges,
                 const QDateTime& now, const Calendar& calendar)
{
    Q_UNUSED(now);
    MonthRecap recap;
    recap.start = month;
    recap.end = calendar.addMonths(month, 1);
    recap.badges = badges;
    for (const DictationRecord& record : oldestFirst(records)) {
        if (record.createdAt >= recap.end)
            break;
        ++recap.dictationsSoFar;
        if (record.createdAt >= recap.start) {
            ++recap.dictations;
            recap.words += wordCount(record.insertedText);
        }
    }
    return recap;
}

std::optional<MonthRecap> recap(qint64 threshold, const QList<DictationRecord>& records,
                                const std::optional<QList<BadgeState>>& badges, const QDateTime& now,
                                const Calendar& calendar)
{
    Q_UNUSED(now);
    Q_UNUSED(calendar);
    const QList<DictationRecord> ordered = oldestFirst(records);
    qint64 total = 0;
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        total += wordCount(ordered.at(i).insertedText);
        if (total < threshold)
            continue;
        MonthRecap recap;
        recap.start = ordered.first().createdAt;
        recap.end = ordered.at(i).createdAt;
        recap.dictations = i + 1;
        recap.dictationsSoFar = i + 1;
        recap.words = total;
        recap.badges = badges.value_or(QList<BadgeState>{});
        return recap;
    }
    return std::nullopt;
}

} // namespace tovik::InsightsEngine
