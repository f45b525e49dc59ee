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
#include <algorithm>

namespace tovik::InsightsEngine {
namespace {

QList<DictationRecord> since(const QList<DictationRecord>& records, const QDateTime& start)
{
    QList<DictationRecord> result;
    for (const DictationRecord& record : records)
        if (record.createdAt >= start)
            result.append(record);
    return result;
}

QList<DictationRecord> between(const QList<DictationRecord>& records, const QDateTime& from, const QDateTime& to)
{
    QList<DictationRecord> result;
    for (const DictationRecord& record : records)
        if (record.createdAt >= from && record.createdAt < to)
            result.append(record);
    return result;
}

// The newest `textStatisticsCap` records; all of them when there are no more.
QList<DictationRecord> newest(const QList<DictationRecord>& records)
{
    if (records.size() <= textStatisticsCap)
        return records;
    QList<DictationRecord> sorted = records;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DictationRecord& a, const DictationRecord& b) { return a.createdAt > b.createdAt; });
    sorted.resize(textStatisticsCap);
    return sorted;
}

std::optional<double> averageSeconds(const QList<DictationRecord>& records)
{
    double sum = 0;
    qsizetype n = 0;
    for (const DictationRecord& record : records)
        if (record.audioDuration >= 1.0) {
            sum += record.audioDuration;
            ++n;
        }
    return n > 0 ? std::optional(sum / double(n)) : std::nullopt;
}

std::optional<InsightsLongest> longestOf(const QList<DictationRecord>& records)
{
    const DictationRecord* longest = nullptr;
    for (const DictationRecord& record : records)
        if (!longest || record.audioDuration > longest->audioDuration)
            longest = &record;
    if (!longest || longest->audioDuration < 1.0)
        return std::nullopt;
    return InsightsLongest{longest->audioDuration, longest->appName};
}

InsightsSnapshot::RangeStats rangeStats(InsightsRange range, const QList<DictationRecord>& counted,
                                        const QStringList& dictionary, const QDateTime& now, const Calendar& calendar,
                                        const FirstSeen& seen, const std::optional<QDateTime>& first)
{
    const QDateTime start = InsightsEngine::start(range, now, calendar);
    const QList<DictationRecord> inRange = since(counted, start);
    const QList<DictationRecord> capped = newest(inRange);

    InsightsSnapshot::RangeStats stats;
    stats.period = period(inRange);
    stats.fixes = fixes(inRange, dictionary);
    stats.appShares = appShares(inRange);
    stats.catchphrase = phrase(capped);
    stats.peak = peak(capped, calendar);
    stats.mostUsedWord = mostUsedWord(capped);
    stats.mostCorrected = mostCorrected(capped);
    stats.bars = bars(inRange, range, now, calendar);

    const bool hasEarlier = first.value_or(start) < start;
    stats.deep = deep(inRange, start, hasEarlier, seen, calendar);
    stats.deep.categories = categories(inRange);
    stats.deep.dailyWords = dailyWords(inRange, start, now, calendar);
    stats.deep.talkLengths = talkLengths(inRange);
    stats.deep.tookOut = tookOut(inRange);
    stats.deep.setRight = setRight(capped);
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
    InsightsSnapshot snapshot;
    const QList<DictationRecord> all = counted(records);
    const int todayNumber = calendar.dayNumber(now);
    const QDateTime today = calendar.startOfDayNumber(todayNumber);

    const QList<DictationRecord> week = since(all, calendar.addDays(today, -6));
    snapshot.week = period(week);
    snapshot.allTime = period(all);
    if (const std::optional<int> wpm = snapshot.week.wpm ? snapshot.week.wpm : snapshot.allTime.wpm)
        snapshot.typistPercentile = typistPercentile(*wpm);
    snapshot.streak = streak(all, now, calendar);
    snapshot.fixes = fixes(week, dictionary);
    snapshot.appShares = appShares(week);
    snapshot.activity = activity(all, now, calendar);
    snapshot.averageSeconds = averageSeconds(all);
    snapshot.longest = longestOf(all);
    snapshot.phraseOfTheWeek = phrase(week);

    const QList<DictationRecord> recent = since(all, calendar.addDays(today, -30));
    snapshot.catchphrase = phrase(recent);
    snapshot.peak = peak(recent, calendar);
    snapshot.mostUsedWord = mostUsedWord(recent);
    snapshot.mostCorrected = mostCorrected(recent);

    const FirstSeen seen = firstSeen(all);
    std::optional<QDateTime> first;
    for (const DictationRecord& record : all)
        if (!first || record.createdAt < *first)
            first = record.createdAt;

    for (const InsightsRange range : InsightsRanges::allCases())
        snapshot.ranges.insert(range, rangeStats(range, all, dictionary, now, calendar, seen, first));
    snapshot.firstDictation = first;

    for (int i = 0; i < 8; ++i) {
        const QDateTime from = calendar.addDays(today, 7 * i - 55);
        const QDateTime to = calendar.addDays(today, 7 * i - 48);
        snapshot.paceWeeks.append(period(between(all, from, to)).wpm);
    }
    snapshot.calendarDays = calendarDays(all, 26, now, calendar);
    snapshot.vocabularySize = seen.size();
    snapshot.profileReadyAt = reached(InsightsSnapshot::unlockWords, all);

    QSet<int> days;
    for (const DictationRecord& record : all)
        days.insert(calendar.dayNumber(record.createdAt));
    snapshot.unlockProgress = {snapshot.allTime.words, days.size()};

    if (InsightsSnapshot::unlocks(snapshot.allTime.words, days.size(),
                                  unlockWords.value_or(InsightsSnapshot::unlockWords))) {
        snapshot.profile = profile(all);
        snapshot.lengthExample = lengthExample(all, snapshot.profile->typicalSeconds);
        if (!snapshot.profile->topSofteners.isEmpty())
            snapshot.softenerExample = softenerExample(all, snapshot.profile->topSofteners.first().first);
        snapshot.spots = spots(all, snapshot.profile);
    }
    return snapshot;
}

} // namespace tovik::InsightsEngine
