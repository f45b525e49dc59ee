#include "core/insights/snapshot_computation.h"

#include "core/insights/app_category.h"
#include "core/insights/calendar_days.h"
#include "core/insights/deep_computation.h"
#include "core/insights/first_seen.h"
#include "core/insights/map_spots.h"
#include "core/insights/range_bars.h"
#include "core/insights/streak.h"
#include "core/insights/time_and_place.h"
#include "core/insights/typing_comparison.h"
#include "core/insights/word_changes.h"
#include "core/insights/word_rules.h"
#include "core/insights/word_statistics.h"

#include <QSet>
#include <unordered_map>
#include <algorithm>

namespace tovik::InsightsEngine {
namespace {

Digests since(const Digests& records, const QDateTime& start)
{
    const qint64 at = start.toMSecsSinceEpoch();
    Digests result;
    for (const RecordDigest* d : records)
        if (d->msecs >= at)
            result.append(d);
    return result;
}

Digests between(const Digests& records, const QDateTime& from, const QDateTime& to)
{
    const qint64 a = from.toMSecsSinceEpoch(), b = to.toMSecsSinceEpoch();
    Digests result;
    for (const RecordDigest* d : records)
        if (d->msecs >= a && d->msecs < b)
            result.append(d);
    return result;
}

// The newest `textStatisticsCap` records, newest first; all of them, as given, when there
// are no more.
Digests newest(const Digests& records)
{
    if (records.size() <= textStatisticsCap)
        return records;
    Digests sorted = records;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const RecordDigest* a, const RecordDigest* b) { return a->msecs > b->msecs; });
    sorted.resize(textStatisticsCap);
    return sorted;
}

// Each record's corrections, aligned once however many ranges count the record.
class CorrectionMemo {
public:
    explicit CorrectionMemo(const HistoryDigest& history) : history_(history) {}

    QList<Corrections> of(const Digests& records)
    {
        QList<Corrections> list;
        list.reserve(records.size());
        for (const RecordDigest* d : records) {
            auto it = memo_.find(d);
            if (it == memo_.end())
                it = memo_.emplace(d, corrections(history_, *d)).first;
            list.append(it->second);
        }
        return list;
    }

private:
    const HistoryDigest& history_;
    std::unordered_map<const RecordDigest*, Corrections> memo_;
};

std::optional<double> averageSeconds(const Digests& records)
{
    double sum = 0;
    qsizetype n = 0;
    for (const RecordDigest* d : records)
        if (d->row->audioDuration >= 1.0) {
            sum += d->row->audioDuration;
            ++n;
        }
    return n > 0 ? std::optional(sum / double(n)) : std::nullopt;
}

std::optional<InsightsLongest> longestOf(const Digests& records)
{
    const InsightsRow* longest = nullptr;
    for (const RecordDigest* d : records)
        if (!longest || d->row->audioDuration > longest->audioDuration)
            longest = d->row;
    if (!longest || longest->audioDuration < 1.0)
        return std::nullopt;
    return InsightsLongest{longest->audioDuration, longest->appName};
}

InsightsSnapshot::RangeStats rangeStats(InsightsRange range, const HistoryDigest& history, const QStringList& dictionary,
                                        const QDateTime& now, const Calendar& calendar,
                                        const std::optional<QDateTime>& first, CorrectionMemo& memo)
{
    const QDateTime start = InsightsEngine::start(range, now, calendar);
    const Digests inRange = since(history.counted(), start);
    const Digests capped = newest(inRange);
    const QList<Corrections> cappedCorrections = memo.of(capped);

    InsightsSnapshot::RangeStats stats;
    stats.period = period(inRange);
    stats.fixes = fixesOfDigests(inRange, dictionary);
    stats.appShares = appShares(inRange);
    stats.catchphrase = phrase(history, capped);
    stats.peak = peak(capped);
    stats.mostUsedWord = mostUsedWord(history, capped);
    stats.mostCorrected = mostCorrected(cappedCorrections);
    stats.bars = bars(inRange, range, now, calendar);

    const bool hasEarlier = first.value_or(start) < start;
    stats.deep = deep(history, inRange, start, hasEarlier, history.firstSeen(), calendar);
    stats.deep.categories = categories(inRange);
    stats.deep.dailyWords = dailyWords(inRange, start, now, calendar);
    stats.deep.talkLengths = talkLengths(inRange);
    stats.deep.tookOut = tookOutOfDigests(inRange);
    stats.deep.setRight = setRight(capped, cappedCorrections);
    if (stats.catchphrase) {
        const PhraseExample example = phraseExample(stats.catchphrase->first, capped);
        stats.deep.catchphraseExample = example.sentence;
        stats.deep.catchphraseApp = example.app;
    }
    return stats;
}

} // namespace

InsightsSnapshot compute(const QList<DictationRecord>& records, const QStringList& dictionary, const QDateTime& now,
                         const Calendar& calendar, std::optional<qint64> unlockWords)
{
    const HistoryDigest history(records, calendar);
    return compute(history, dictionary, now, calendar, unlockWords);
}

InsightsSnapshot compute(const HistoryDigest& history, const QStringList& dictionary, const QDateTime& now,
                         const Calendar& calendar, std::optional<qint64> unlockWords)
{
    InsightsSnapshot snapshot;
    const Digests& all = history.counted();
    const int todayNumber = calendar.dayNumber(now);
    const QDateTime today = calendar.startOfDayNumber(todayNumber);

    const Digests week = since(all, calendar.addDays(today, -6));
    snapshot.week = period(week);
    snapshot.allTime = period(all);
    if (const std::optional<int> wpm = snapshot.week.wpm ? snapshot.week.wpm : snapshot.allTime.wpm)
        snapshot.typistPercentile = typistPercentile(*wpm);
    std::vector<int> dayNumbers;
    dayNumbers.reserve(size_t(all.size()));
    for (const RecordDigest* d : all)
        dayNumbers.push_back(d->day);
    snapshot.streak = streak(dayNumbers, now, calendar);
    snapshot.fixes = fixesOfDigests(week, dictionary);
    snapshot.appShares = appShares(week);
    snapshot.activity = activity(all, now, calendar);
    snapshot.averageSeconds = averageSeconds(all);
    snapshot.longest = longestOf(all);
    snapshot.phraseOfTheWeek = phrase(history, week);

    CorrectionMemo memo(history);
    const Digests recentDigests = since(all, calendar.addDays(today, -30));
    snapshot.catchphrase = phrase(history, recentDigests);
    snapshot.peak = peak(recentDigests);
    snapshot.mostUsedWord = mostUsedWord(history, recentDigests);
    snapshot.mostCorrected = mostCorrected(memo.of(recentDigests));

    const FirstSeen& seen = history.firstSeen();
    std::optional<QDateTime> first;
    for (const RecordDigest* d : all)
        if (!first || d->row->createdAt < *first)
            first = d->row->createdAt;

    for (const InsightsRange range : InsightsRanges::allCases())
        snapshot.ranges.insert(range, rangeStats(range, history, dictionary, now, calendar, first, memo));
    snapshot.firstDictation = first;

    for (int i = 0; i < 8; ++i) {
        const QDateTime from = calendar.addDays(today, 7 * i - 55);
        const QDateTime to = calendar.addDays(today, 7 * i - 48);
        snapshot.paceWeeks.append(period(between(all, from, to)).wpm);
    }
    // The grid's 26 weeks reach back at most 182 days.
    Digests lately;
    for (const RecordDigest* d : all)
        if (d->day >= todayNumber - 26 * 7)
            lately.append(d);
    snapshot.calendarDays = calendarDays(lately, 26, now, calendar);
    snapshot.vocabularySize = seen.size();
    // In time order already, so the running totals need no sort of their own.
    const Digests& oldest = history.countedOldestFirst();
    snapshot.profileReadyAt = reached(InsightsSnapshot::unlockWords, oldest);

    QSet<int> days;
    for (const int day : dayNumbers)
        days.insert(day);
    snapshot.unlockProgress = {snapshot.allTime.words, days.size()};

    if (InsightsSnapshot::unlocks(snapshot.allTime.words, days.size(),
                                  unlockWords.value_or(InsightsSnapshot::unlockWords))) {
        snapshot.profile = profile(all);
        const QList<const InsightsRow*> pointers = rowsOf(all);
        snapshot.lengthExample = lengthExample(pointers, snapshot.profile->typicalSeconds);
        if (!snapshot.profile->topSofteners.isEmpty())
            snapshot.softenerExample = softenerExample(pointers, snapshot.profile->topSofteners.first().first);
        snapshot.spots = spots(oldest, snapshot.profile);
    }
    return snapshot;
}

} // namespace tovik::InsightsEngine
