#include "core/insights/map_spots.h"

#include "core/insights/profile_schedule.h"
#include "core/insights/word_rules.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <vector>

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
            return d->row->createdAt;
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

    // The durations so far split at their middle: `lower` holds the smallest size / 2 + 1 of
    // them, so its largest is the one nth_element() would pick, found without a pass over all
    // of them at every edition.
    std::priority_queue<double> lower;
    std::priority_queue<double, std::vector<double>, std::greater<>> upper;
    qint64 softeners = 0;
    qint64 rawWords = 0;
    qint64 running = 0;
    qint64 target = ProfileSchedule::first;
    QList<MapSpot> result;
    for (const RecordDigest* d : sorted) {
        const InsightsRow* record = d->row;
        if (target >= current)
            break;
        if (const double seconds = record->audioDuration; seconds >= 1.0) {
            if (lower.empty() || seconds <= lower.top())
                lower.push(seconds);
            else
                upper.push(seconds);
            const size_t wanted = (lower.size() + upper.size()) / 2 + 1;
            while (lower.size() > wanted) {
                upper.push(lower.top());
                lower.pop();
            }
            while (lower.size() < wanted) {
                lower.push(upper.top());
                upper.pop();
            }
        }
        rawWords += d->spokenWords;
        for (const int count : d->softeners)
            softeners += count;
        running += d->words;
        if (running < target)
            continue;
        const double typical = lower.empty() ? 0 : lower.top();
        const double rate = rawWords > 0 ? double(softeners) / double(rawWords) * 100.0 : 0;
        result.append({target, record->createdAt, lengthAxis(typical), softeningAxis(rate)});
        target = ProfileSchedule::threshold(ProfileSchedule::edition(running) + 1);
    }
    result.append({current, reached(current, records).value_or(QDateTime()), now->x, now->y});
    return result;
}

} // namespace tovik
