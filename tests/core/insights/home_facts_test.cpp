#include <gtest/gtest.h>

#include "core/insights/home_facts.h"
#include "core/insights/snapshot_computation.h"
#include "insights_test_support.h"
#include "support/test_support.h"

using namespace tovik;
using namespace tovik::InsightsEngine;
using namespace Qt::StringLiterals;
using tovik::test::dictation;
using tovik::test::local;

namespace {

const Calendar utc{u"UTC"_s};

QDateTime at(int year, int month, int day, int hour = 10)
{
    return local("UTC", year, month, day, hour);
}

QString words(int n)
{
    return QString(u"word "_s).repeated(n).trimmed();
}

HomeFacts facts(const QList<DictationRecord>& records, const QDateTime& now,
                std::optional<qint64> unlock = std::nullopt)
{
    return homeFacts(records, compute(records, {}, now, utc, unlock), unlock, now, utc);
}

// A day's dictations, each of `perRecord` words.
void addDay(QList<DictationRecord>& records, const QDateTime& day, int count, int perRecord)
{
    for (int i = 0; i < count; ++i)
        records.append(dictation(day.addSecs(60 * i), words(perRecord), 30));
}

} // namespace

TEST(HomeFacts, TheEmptyRecordAndItsLevels)
{
    const HomeFacts empty;
    EXPECT_EQ(empty.yearStart, HomeFacts::distantPast());
    EXPECT_LT(empty.yearStart, at(1900, 1, 1));
    EXPECT_TRUE(empty.yearDays.isEmpty() && empty.runDays.isEmpty() && empty.passDays.isEmpty());
    EXPECT_TRUE(empty.prints.isEmpty() && empty.feed.isEmpty() && empty.week.isEmpty());
    EXPECT_FALSE(empty.usual || empty.best || empty.profile || empty.month || empty.update || empty.firstDay);
    EXPECT_NE((HomeFacts::Day{at(2026, 3, 1), 5}), (HomeFacts::Day{at(2026, 3, 1), 6}));

    struct Case {
        std::optional<qint64> usual;
        std::optional<qint64> best;
        std::array<qint64, 3> levels;
    };
    const Case cases[] = {
        {100, std::nullopt, {46, 92, 130}},
        {std::nullopt, 51, {11, 23, 32}}, // half of 51 is 25
        {std::nullopt, std::nullopt, {276, 552, 780}},
        {1, std::nullopt, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        HomeFacts home;
        home.usual = c.usual;
        if (c.best)
            home.best = HomeFacts::Day{at(2026, 1, 1), *c.best};
        EXPECT_EQ(home.levels(), c.levels);
    }
}

TEST(HomeFacts, AnEmptyHistoryFillsTheGridWeekAndPrints)
{
    const QDateTime now = at(2026, 3, 15, 12);
    const HomeFacts home = facts({}, now);
    EXPECT_EQ(home.year, 2026);
    EXPECT_EQ(home.yearStart, at(2026, 1, 1, 0));
    ASSERT_EQ(home.yearDays.size(), 365);
    EXPECT_EQ(home.yearDays[73], 0); // 15 March
    EXPECT_FALSE(home.yearDays[74]); // 16 March is still to come
    EXPECT_EQ(std::count(home.yearDays.cbegin(), home.yearDays.cend(), std::optional<qint64>(0)), 74);
    ASSERT_EQ(home.week.size(), 7);
    EXPECT_EQ(home.week.first(), (HomeFacts::Day{at(2026, 3, 9, 0), 0}));
    EXPECT_EQ(home.week.last().date, at(2026, 3, 15, 0));
    ASSERT_EQ(home.prints.size(), 4);
    for (const QList<PrintStroke>& strokes : home.prints)
        EXPECT_TRUE(strokes.isEmpty());
    EXPECT_EQ(home.today, 0);
    EXPECT_EQ(home.activeDays, 0);
    EXPECT_EQ(home.olderCount, 0);
    EXPECT_FALSE(home.firstDate || home.best || home.usual || home.wpm || home.passedBook);
    EXPECT_TRUE(home.runDays.isEmpty() && home.passDays.isEmpty());
    EXPECT_EQ(home.nextBook->words, 272);

    const HomeFacts leap = facts({}, at(2024, 12, 31, 23));
    ASSERT_EQ(leap.yearDays.size(), 366);
    EXPECT_TRUE(std::all_of(leap.yearDays.cbegin(), leap.yearDays.cend(), [](const auto& d) { return d.has_value(); }));
}

TEST(HomeFacts, DailyWordsTodayUsualAndBest)
{
    const QDateTime now = at(2026, 3, 15, 12);
    struct Case {
        const char* name;
        QList<int> pastDays; // words on days 1, 2, ... before today
        std::optional<qint64> usual;
    };
    const Case cases[] = {
        {"three", {10, 20, 30}, 20},
        {"four takes the upper middle", {10, 20, 30, 40}, 30},
        {"two are too few", {10, 20}, std::nullopt},
        {"empty days are skipped", {10, 0, 0, 20}, std::nullopt},
    };
    for (const Case& c : cases) {
        QList<DictationRecord> records;
        for (qsizetype i = 0; i < c.pastDays.size(); ++i)
            if (c.pastDays[i] > 0)
                records.append(dictation(at(2026, 3, 14 - int(i)), words(c.pastDays[i])));
        records.append(dictation(now, words(1000))); // today never counts toward the usual day
        const HomeFacts home = facts(records, now);
        EXPECT_EQ(home.usual, c.usual) << c.name;
        EXPECT_EQ(home.today, 1000) << c.name;
        EXPECT_EQ(home.week.last().words, 1000) << c.name;
    }

    // Two days of 500 words each: the earlier is the best.
    const QList<DictationRecord> ties{dictation(at(2026, 3, 10), words(500)), dictation(at(2026, 2, 2), words(300)),
                                      dictation(at(2026, 2, 2, 11), words(200)), dictation(at(2026, 3, 1), words(20))};
    const HomeFacts home = facts(ties, now);
    EXPECT_EQ(home.best, (HomeFacts::Day{at(2026, 2, 2, 0), 500}));
    EXPECT_EQ(home.yearDays[32], 500); // 2 February
    EXPECT_EQ(home.activeDays, 3);
    EXPECT_EQ(home.firstDate, at(2026, 2, 2));
    EXPECT_EQ(home.firstDay, at(2026, 2, 2, 0));
    EXPECT_EQ(home.week[1].words, 500); // 10 March

    // Texts of whitespace only make active days of no words, and no best day.
    const HomeFacts blank = facts({dictation(at(2026, 3, 1), u"  "_s), dictation(at(2026, 3, 2), u"\n"_s)}, now);
    EXPECT_EQ(blank.activeDays, 2);
    EXPECT_EQ(blank.yearDays[59], 0);
    EXPECT_FALSE(blank.best);
}

TEST(HomeFacts, RecordsWithoutTextTakePartInNothing)
{
    const QDateTime now = at(2026, 3, 15, 12);
    DictationRecord none(at(2026, 3, 15, 9), 30, true);
    const HomeFacts home = facts({none, dictation(at(2026, 3, 15, 8), QString())}, now);
    EXPECT_EQ(home.activeDays, 0);
    EXPECT_TRUE(home.feed.isEmpty());
    EXPECT_TRUE(home.prints.value(InsightsRange::day).isEmpty());
    EXPECT_FALSE(home.firstDate);
}

TEST(HomeFacts, FeedPrintsRunsAndCopiedNumbers)
{
    const QDateTime now = at(2026, 3, 15, 12);
    QList<DictationRecord> records;
    records.append(dictation(at(2026, 3, 9, 0), words(5), 4)); // the very start of the week
    for (int i = 0; i < 300; ++i)
        records.append(dictation(at(2026, 3, 14).addSecs(i), words(5), 4));
    records.append(dictation(at(2026, 3, 8, 23), words(5), 4)); // just before
    records.append(dictation(at(2026, 1, 20), words(5), 4));
    const HomeFacts home = facts(records, now);
    ASSERT_EQ(home.feed.size(), 300);
    EXPECT_EQ(home.feed.first().createdAt, at(2026, 3, 14).addSecs(299)); // newest first
    EXPECT_EQ(home.olderCount, 3);

    QList<DictationRecord> few = records.mid(0, 3);
    few.append(records.last());
    const HomeFacts small = facts(few, now);
    EXPECT_EQ(small.feed.last().createdAt, at(2026, 3, 9, 0));
    EXPECT_EQ(small.olderCount, 1);
    EXPECT_EQ(small.prints.value(InsightsRange::day).size(), 0);
    EXPECT_EQ(small.prints.value(InsightsRange::week).size(), 3);
    EXPECT_EQ(small.prints.value(InsightsRange::month).size(), 3);
    EXPECT_EQ(small.prints.value(InsightsRange::year).size(), 4);
    EXPECT_EQ(small.prints.value(InsightsRange::year), strokes({few[3], few[0], few[1], few[2]}, std::nullopt));

    // The run and its passes are those of the day streak's runs back to 1 January.
    const QList<DictationRecord> run{dictation(at(2026, 3, 15), words(300)), dictation(at(2026, 3, 14), words(300)),
                                     dictation(at(2026, 3, 12), words(300)), dictation(at(2026, 3, 11), words(300))};
    const InsightsSnapshot snapshot = compute(run, {}, now, utc, std::nullopt);
    const HomeFacts home2 = homeFacts(run, snapshot, std::nullopt, now, utc);
    EXPECT_EQ(home2.streak, snapshot.streak.current);
    EXPECT_EQ(home2.longest, snapshot.streak.longest);
    EXPECT_EQ(home2.passUsed, snapshot.streak.week.contains(InsightsStreak::Day::freeze));
    const InsightsRuns runs = InsightsEngine::runs(
        {at(2026, 3, 15, 0), at(2026, 3, 14, 0), at(2026, 3, 12, 0), at(2026, 3, 11, 0)}, now, utc, at(2026, 1, 1, 0));
    EXPECT_EQ(home2.runDays, runs.run);
    EXPECT_EQ(home2.passDays, runs.passes);
    EXPECT_FALSE(home2.runDays.isEmpty());
    EXPECT_EQ(home2.allTimeWords, 1200);
    EXPECT_EQ(home2.passedBook->words, 1100);
    EXPECT_EQ(home2.nextBook->words, 2100);
    EXPECT_DOUBLE_EQ(home2.minutesSavedWeek, snapshot.week.minutesSaved());
    EXPECT_DOUBLE_EQ(home2.minutesSavedAll, snapshot.allTime.minutesSaved());
}

TEST(HomeFacts, TheProfileNeedsTheSnapshots)
{
    const QDateTime now = at(2026, 3, 15, 12);
    QList<DictationRecord> records;
    for (int day = 1; day <= 5; ++day)
        addDay(records, at(2026, 2, day), 2, 500);
    const HomeFacts home = facts(records, now);
    ASSERT_TRUE(home.profile);
    EXPECT_EQ(home.profile, profileFacts(records, utc));
    EXPECT_EQ(home.profileReadyAt, at(2026, 2, 2).addSecs(60)); // the fourth record
    ASSERT_TRUE(home.update);
    EXPECT_EQ(home.update->threshold, 4000);

    const HomeFacts without = homeFacts(records, InsightsSnapshot(), std::nullopt, now, utc);
    EXPECT_FALSE(without.profile || without.profileReadyAt || without.update || without.month);
}

TEST(HomeFacts, TheMonthFoldNeedsEnoughWordsOnThreeDays)
{
    const QDateTime now = at(2026, 3, 15, 12);
    struct Case {
        const char* name;
        int days;
        int perDay;
        std::optional<qint64> unlock;
        bool fold;
    };
    const Case cases[] = {
        {"2,500 words on two days", 2, 1250, std::nullopt, false},
        {"2,500 words on three days", 3, 834, std::nullopt, true},
        {"600 words on three days, 500 unlock", 3, 200, 500, true},
        {"600 words on three days", 3, 200, std::nullopt, false},
    };
    for (const Case& c : cases) {
        QList<DictationRecord> records;
        for (int day = 0; day < c.days; ++day)
            addDay(records, at(2026, 2, 3 + day), 1, c.perDay);
        // Enough all-time words and days for the snapshot's profile in every case.
        for (int day = 1; day <= 3; ++day)
            addDay(records, at(2025, 11, day), 1, 800);
        const HomeFacts home = facts(records, now, c.unlock);
        ASSERT_TRUE(home.profile) << c.name;
        EXPECT_EQ(home.month.has_value(), c.fold) << c.name;
    }
}

TEST(HomeFacts, TheMonthFoldComparesLastMonthWithTheOneBefore)
{
    const QDateTime now = at(2026, 3, 15, 12);
    QList<DictationRecord> february;
    for (int day = 1; day <= 3; ++day)
        addDay(february, at(2026, 2, day), 1, 700);
    february.append(dictation(at(2026, 2, 28, 23), words(100))); // the last hour of February
    const QList<DictationRecord> march{dictation(at(2026, 3, 1, 0), words(100))};

    // Nothing the month before.
    HomeFacts home = facts(february + march, now);
    ASSERT_TRUE(home.month);
    EXPECT_EQ(home.month->month, at(2026, 2, 1, 0));
    EXPECT_EQ(home.month->recap.period.words, 2200);
    EXPECT_EQ(home.month->thisMonth, *profileFacts(february, utc));
    EXPECT_FALSE(home.month->last || home.month->previousWords);
    EXPECT_EQ(home.month->headline, u"Your first full month."_s);
    EXPECT_EQ(std::make_pair(home.month->headline, home.month->say), monthHeadline(*home.month));

    // A month before of whitespace only has no words.
    QList<DictationRecord> blank = february;
    blank.append(dictation(at(2026, 1, 10), u" "_s));
    EXPECT_FALSE(facts(blank, now).month->previousWords);

    // Too little in January to compare profiles, but its words still count.
    QList<DictationRecord> some = february;
    some.append(dictation(at(2026, 1, 31, 23), words(400)));
    home = facts(some, now);
    EXPECT_FALSE(home.month->last);
    EXPECT_EQ(home.month->previousWords, 400);

    // Enough in January: both profiles.
    QList<DictationRecord> january;
    for (int day = 10; day <= 13; ++day)
        addDay(january, at(2026, 1, day), 1, 600);
    home = facts(february + january, now);
    ASSERT_TRUE(home.month->last);
    EXPECT_EQ(*home.month->last, *profileFacts(january, utc));
    EXPECT_EQ(home.month->previousWords, 2400);
}
