#include "core/insights/map_spots.h"

#include "core/insights/profile_schedule.h"
#include "core/insights/word_rules.h"

#include <algorithm>

namespace tovik {
namespace {

InsightsEngine::Digests inTimeOrder(const InsightsEngine::Digests& records)
{
    if (std::is_sorted(records.cbegin(), records.cend(),
                       [](const InsightsEngine::RecordDigest* a, const InsightsEngine::RecordDigest* b) {
                           return a->msecs < b->msecs;
                       }))
        return records;
    return InsightsEngine::oldestFirst(records);
}

} // namespace

std::optional<QDateTime> InsightsEngine::reached(qint64 words, const QList<DictationRecord>& records)
{
    const HistoryDigest history(records);
    return reached(words, everyOf(history));
}

QList<MapSpot> InsightsEngine::spots(const QList<DictationRecord>& records, const std::optional<InsightsProfile>& now)
{
    const HistoryDigest history(records);
    return spots(everyOf(history), now);
}

std::optional<QDateTime> InsightsEngine::reached(qint64 words, const Digests& records)
{
    qint64 total = 0;
    for (const RecordDigest* d : inTimeOrder(records)) {
        total += d->words;
        if (total >= words)
            return d->record->createdAt;
    }
    return std::nullopt;
}

QList<MapSpot> InsightsEngine::spots(const Digests& records, const std::optional<InsightsProfile>& now)
{
    if (!now)
        return {};
    const Digests sorted = inTimeOrder(records);
    qint64 total = 0;
    for (const RecordDigest* d : sorted)
        total += d->words;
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
    for (const RecordDigest* d : sorted) {
        const DictationRecord* record = d->record;
        if (target >= current)
            break;
        if (record->audioDuration >= 1.0)
            durations.append(record->audioDuration);
        rawWords += d->spokenWords;
        for (const int count : d->softeners)
            softeners += count;
        running += d->words;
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
