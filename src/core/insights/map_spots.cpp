#include "core/insights/map_spots.h"

#include "core/insights/profile_schedule.h"
#include "core/insights/word_rules.h"

#include <algorithm>

namespace tovik {
namespace {

QList<const DictationRecord*> inTimeOrder(const QList<DictationRecord>& records)
{
    QList<const DictationRecord*> sorted;
    sorted.reserve(records.size());
    for (const DictationRecord& record : records)
        sorted.append(&record);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DictationRecord* a, const DictationRecord* b) { return a->createdAt < b->createdAt; });
    return sorted;
}

} // namespace

std::optional<QDateTime> InsightsEngine::reached(qint64 words, const QList<DictationRecord>& records)
{
    qint64 total = 0;
    for (const DictationRecord* record : inTimeOrder(records)) {
        total += wordCount(record->insertedText);
        if (total >= words)
            return record->createdAt;
    }
    return std::nullopt;
}

QList<MapSpot> InsightsEngine::spots(const QList<DictationRecord>& records, const std::optional<InsightsProfile>& now)
{
    if (!now)
        return {};
    const QList<const DictationRecord*> sorted = inTimeOrder(records);
    qint64 total = 0;
    for (const DictationRecord* record : sorted)
        total += wordCount(record->insertedText);
    const qint64 edition = ProfileSchedule::edition(total);
    if (edition <= 0)
        return {};
    const qint64 current = ProfileSchedule::threshold(edition);

    QList<double> durations;
    qint64 softeners = 0;
    qint64 rawWords = 0;
    qint64 running = 0;
    qint64 target = ProfileSchedule::first;
    QList<MapSpot> result;
    for (const DictationRecord* record : sorted) {
        if (target >= current)
            break;
        if (record->audioDuration >= 1.0)
            durations.append(record->audioDuration);
        const QString text = heardText(*record);
        rawWords += wordCount(text);
        for (const int count : softenerCounts(text))
            softeners += count;
        running += wordCount(record->insertedText);
        if (running < target)
            continue;
        // The middle duration is picked only when a spot is made, once per edition.
        double typical = 0;
        if (!durations.isEmpty()) {
            const auto middle = durations.begin() + durations.size() / 2;
            std::nth_element(durations.begin(), middle, durations.end());
            typical = *middle;
        }
        const double rate = rawWords > 0 ? double(softeners) / double(rawWords) * 100.0 : 0;
        result.append({target, record->createdAt, lengthAxis(typical), softeningAxis(rate)});
        target = ProfileSchedule::threshold(ProfileSchedule::edition(running) + 1);
    }
    result.append({current, reached(current, records).value_or(QDateTime()), now->x, now->y});
    return result;
}

} // namespace tovik
