#include <gtest/gtest.h>

#include "core/insights/range_bars.h"
#include "core/insights/snapshot_computation.h"
#include "core/insights/typing_comparison.h"
#include "fakes/history_generator.h"
#include "insights_test_support.h"

using namespace tovik;
using namespace tovik::InsightsEngine;
using namespace Qt::StringLiterals;
using tovik::test::dictation;
using tovik::test::local;

namespace {

const Calendar utc{u"UTC"_s};

QList<DictationRecord> repeatedAt(const QDateTime& at, const QString& text, int n, double seconds = 3.0)
{
    QList<DictationRecord> records;
    for (int i = 0; i < n; ++i)
        records.append(dictation(at, text, seconds));
    return records;
}

} // namespace

TEST(InsightsSnapshotRecord, UnlockAndEquality)
{
    EXPECT_DOUBLE_EQ(InsightsSnapshot::unlockFraction(1000, 1), 0.85 * 0.5 + 0.15 / 3.0);
    EXPECT_DOUBLE_EQ(InsightsSnapshot::unlockFraction(5000, 9), 1.0);
    EXPECT_DOUBLE_EQ(InsightsSnapshot::unlockFraction(-5, -1), 0.0);
    EXPECT_TRUE(InsightsSnapshot::unlocks(2000, 3, 2000));
    EXPECT_FALSE(InsightsSnapshot::unlocks(2000, 2, 2000));

    InsightsSnapshot a, b;
    b.vocabularySize = 12;
    b.ranges.insert(InsightsRange::day, {});
    EXPECT_EQ(a, b);
    b.unlockProgress.days = 1;
    EXPECT_NE(a, b);
    EXPECT_TRUE(InsightsSnapshot().ranges.isEmpty());
}

TEST(SnapshotComputation, NothingCountedGivesTheEmptyStateWithItsFixedParts)
{
    const QDateTime now = local("UTC", 2026, 5, 6, 12);
    DictationRecord empty = dictation(now, QString());
    const InsightsSnapshot snapshot = compute({empty, DictationRecord(now, 4, true)}, {}, now, utc);
    EXPECT_EQ(snapshot.ranges.size(), 4);
    for (const InsightsRange range : InsightsRanges::allCases())
        EXPECT_EQ(snapshot.ranges.value(range).period, InsightsPeriod{});
    EXPECT_EQ(snapshot.paceWeeks, QList<std::optional<int>>(8));
    EXPECT_EQ(snapshot.streak.week.size(), 7);
    EXPECT_EQ(snapshot.streak.current, 0);
    EXPECT_EQ(snapshot.activity.size(), 210);
    EXPECT_EQ(snapshot.calendarDays.size(), 26 * 7);
    EXPECT_EQ(snapshot.allTime.dictations, 0);
    EXPECT_FALSE(snapshot.firstDictation);
    EXPECT_FALSE(snapshot.averageSeconds);
    EXPECT_FALSE(snapshot.longest);
}

TEST(SnapshotComputation, TheCostlyTextStatisticsSeeTheNewest3000OfARange)
{
    const QDateTime now = local("UTC", 2026, 5, 6, 12);
    // 3,000 new dictations and one old one that alone says "river delta" three times.
    QList<DictationRecord> records = repeatedAt(now.addSecs(-3600), u"plain words here"_s, 3000);
    records.append(dictation(local("UTC", 2026, 1, 2), u"river delta, river delta, river delta"_s));
    InsightsSnapshot snapshot = compute(records, {}, now, utc);
    const auto& year = snapshot.ranges.value(InsightsRange::year);
    EXPECT_EQ(year.period.dictations, 3001);
    EXPECT_EQ(year.catchphrase->first, u"plain words here"_s);
    EXPECT_NE(year.catchphrase->first, u"river delta"_s);
    EXPECT_EQ(year.deep.dictations, 3001);
    EXPECT_EQ(year.bars[0].words, 6);

    // At 3,000 in all the old one is still read: its phrase count survives where the
    // newer ones give fewer than three.
    records = repeatedAt(now.addSecs(-3600), u"one"_s, 2999);
    records.append(dictation(local("UTC", 2026, 1, 2), u"river delta, river delta, river delta"_s));
    snapshot = compute(records, {}, now, utc);
    EXPECT_EQ(snapshot.ranges.value(InsightsRange::year).catchphrase, InsightsPhrase(u"river delta"_s, 3));
    records.prepend(dictation(now.addSecs(-60), u"one"_s));
    snapshot = compute(records, {}, now, utc);
    EXPECT_EQ(snapshot.ranges.value(InsightsRange::year).catchphrase, std::nullopt);
    EXPECT_EQ(snapshot.ranges.value(InsightsRange::year).period.dictations, 3001);
}

TEST(SnapshotComputation, ProfileUnlocksOnWordsAndDays)
{
    const QDateTime now = local("UTC", 2026, 5, 6, 12);
    const QString hundred = QString(u"word "_s).repeated(100);
    // 1,999 words on 5 days; a record with empty inserted text counts nowhere.
    QList<DictationRecord> records = repeatedAt(now.addDays(-1), hundred, 19);
    records.append(dictation(now.addDays(-2), QString(u"word "_s).repeated(96)));
    for (int day = 3; day <= 5; ++day)
        records.append(dictation(now.addDays(-day), u"one"_s));
    records.append(dictation(now.addDays(-7), QString()));
    InsightsSnapshot snapshot = compute(records, {}, now, utc);
    EXPECT_EQ(snapshot.unlockProgress, (InsightsSnapshot::UnlockProgress{1999, 5}));
    EXPECT_FALSE(snapshot.profile);
    EXPECT_TRUE(snapshot.spots.isEmpty());

    // A lower threshold unlocks the profile, but the ready date waits for 2,000 words.
    snapshot = compute(records, {}, now, utc, 500);
    EXPECT_TRUE(snapshot.profile);
    EXPECT_FALSE(snapshot.profileReadyAt);

    records.append(dictation(now.addDays(-6), u"one"_s));
    snapshot = compute(records, {}, now, utc);
    EXPECT_TRUE(snapshot.profile);
    EXPECT_EQ(snapshot.profileReadyAt, now.addDays(-1));

    // 2,500 words on 2 days stay locked.
    snapshot = compute(repeatedAt(now, hundred, 20) + repeatedAt(now.addDays(-1), hundred, 5), {}, now, utc);
    EXPECT_FALSE(snapshot.profile);
}

TEST(SnapshotComputation, RangesHaveNoEndAndOldHistoriesKeepAllTime)
{
    const QDateTime now = local("UTC", 2026, 5, 6, 12);
    const InsightsSnapshot future = compute({dictation(now.addDays(3), u"ahead of time"_s)}, {}, now, utc);
    for (const InsightsRange range : InsightsRanges::allCases())
        EXPECT_EQ(future.ranges.value(range).period.dictations, 1);

    QList<DictationRecord> old = repeatedAt(now.addDays(-40), u"the launch plan is ready for review"_s, 12, 30);
    const InsightsSnapshot snapshot = compute(old, {}, now, utc);
    EXPECT_EQ(snapshot.allTime.dictations, 12);
    EXPECT_FALSE(snapshot.catchphrase);
    EXPECT_FALSE(snapshot.peak);
    EXPECT_FALSE(snapshot.mostUsedWord);
    EXPECT_FALSE(snapshot.week.wpm);
    // No pace this week: the percentile falls back to all time.
    ASSERT_TRUE(snapshot.allTime.wpm);
    EXPECT_EQ(snapshot.typistPercentile, typistPercentile(*snapshot.allTime.wpm));
    EXPECT_EQ(snapshot.firstDictation, now.addDays(-40));
}

TEST(SnapshotComputation, AGeneratedHistoryFillsEveryPart)
{
    const QDateTime now = local("Europe/Berlin", 2026, 3, 30, 18);
    test::HistoryOptions options;
    options.end = now;
    options.days = 120;
    options.zoneId = u"Europe/Berlin"_s;
    const QList<DictationRecord> records = test::generateHistory(options);
    const Calendar calendar{u"Europe/Berlin"_s};
    const InsightsSnapshot snapshot = compute(records, {u"Tovik"_s}, now, calendar);
    EXPECT_TRUE(snapshot.profile);
    EXPECT_TRUE(snapshot.typistPercentile);
    EXPECT_GT(snapshot.vocabularySize, 50);
    const auto& month = snapshot.ranges.value(InsightsRange::month);
    EXPECT_EQ(month.bars.size(), 31);
    EXPECT_TRUE(month.deep.newWords);
    EXPECT_FALSE(month.deep.apps.isEmpty());
    EXPECT_EQ(snapshot.paceWeeks.size(), 8);
    EXPECT_FALSE(snapshot.spots.isEmpty());
}

TEST(RangeBars, LayoutOfEachRange)
{
    const QDateTime now = local("UTC", 2026, 4, 15, 14, 20); // a Wednesday
    const auto day = bars({dictation(local("UTC", 2026, 4, 14, 23, 59)), dictation(local("UTC", 2026, 4, 15, 14, 1)),
                           dictation(local("UTC", 2026, 4, 15, 14, 2), u"a"_s, 4)},
                          InsightsRange::day, now, utc);
    ASSERT_EQ(day.size(), 24);
    QStringList labels;
    for (const InsightsBar& bar : day)
        labels.append(bar.label);
    EXPECT_EQ(labels, QStringList({u"12a"_s, {}, {}, {}, {}, {}, u"6a"_s, {}, {}, {}, {}, {}, u"12p"_s, {}, {}, {}, {},
                                   {}, u"6p"_s, {}, {}, {}, {}, {}}));
    EXPECT_TRUE(day[14].current);
    EXPECT_EQ(day[14].words, 3);
    EXPECT_EQ(day[14].audioSeconds, 7.0);
    EXPECT_EQ(day[23].words, 0);

    const auto week = bars(QList<DictationRecord>{}, InsightsRange::week, now, utc);
    ASSERT_EQ(week.size(), 7);
    EXPECT_TRUE(week[6].current);
    EXPECT_FALSE(week[5].current);

    const auto month = bars({dictation(local("UTC", 2026, 4, 1, 9))}, InsightsRange::month, now, utc);
    ASSERT_EQ(month.size(), 30);
    EXPECT_EQ(month[0].label, u"1"_s);
    EXPECT_EQ(month[7].label, u"8"_s);
    EXPECT_EQ(month[28].label, u"29"_s);
    EXPECT_EQ(month[1].label, QString());
    EXPECT_TRUE(month[14].current);
    EXPECT_EQ(month[0].words, 2);
    EXPECT_EQ(bars(QList<DictationRecord>{}, InsightsRange::month, local("UTC", 2024, 2, 10), utc).size(), 29);

    const auto year = bars({dictation(local("UTC", 2026, 3, 9))}, InsightsRange::year, local("UTC", 2026, 3, 20), utc);
    ASSERT_EQ(year.size(), 12);
    EXPECT_TRUE(year[2].current);
    EXPECT_EQ(year[2].words, 2);
    EXPECT_EQ(year[3].words, 0);
}
