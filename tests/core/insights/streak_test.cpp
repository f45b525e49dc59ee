#include <gtest/gtest.h>

#include "core/insights/streak.h"
#include "insights_test_support.h"

using namespace tovik;
using Day = InsightsStreak::Day;
using tovik::test::local;

namespace {

const char* const zone = "Europe/Berlin";

// Day n of a small history, at 14:00; day 20 is 30 March 2026, the day after clocks went forward.
QDateTime dayAt(int n, int hour = 14)
{
    return local(zone, 2026, 3, 10, hour).addDays(n);
}

QDateTime startOf(int n)
{
    return Calendar(QString::fromLatin1(zone)).startOfDay(dayAt(n));
}

} // namespace

TEST(InsightsStreak, Scenarios)
{
    const Calendar calendar{QString::fromLatin1(zone)};
    struct Row {
        const char* name;
        QList<int> days;
        int today;
        int current, longest;
        std::optional<int> runStart, runEnd, longestStart, longestEnd;
        QList<Day> week;
    };
    const Day d = Day::dictated, f = Day::freeze, m = Day::missed, t = Day::today;
    // clang-format off
    const Row rows[] = {
        {"nothing",                    {},                   20, 0, 0, {},  {},  {},  {},  {m, m, m, m, m, m, t}},
        {"yesterday and 3 before",     {15, 16, 17, 18, 19}, 20, 5, 5, 15,  19,  15,  19,  {m, d, d, d, d, d, t}},
        {"broken two days ago",        {10, 11, 12, 13, 18}, 20, 0, 4, {},  {},  10,  13,  {m, m, m, m, d, m, t}},
        {"freeze bridges day 4",       {1, 2, 3, 5, 6},      6,  5, 5, 1,   6,   1,   6,   {m, d, d, d, f, d, d}},
        {"walk ends two misses back",  {3, 5, 6},            6,  3, 3, 3,   6,   3,   6,   {m, m, m, d, f, d, d}},
        {"two missed days end a run",  {1, 2, 5, 6},         6,  2, 2, 5,   6,   5,   6,   {m, d, d, m, m, d, d}},
        {"one day, today",             {20},                 20, 1, 1, 20,  20,  20,  20,  {m, m, m, m, m, m, d}},
        {"equal runs: recent wins",    {1, 2, 3, 8, 9, 10},  20, 0, 3, {},  {},  8,   10,  {m, m, m, m, m, m, t}},
        {"freezes 7 days apart",       {2, 4, 5, 6, 7, 8, 9, 11, 12}, 12, 9, 9, 2, 12, 2, 12, {d, d, d, d, f, d, d}},
        {"freezes 6 days apart",       {3, 5, 6, 7, 8, 9, 11, 12},    12, 7, 7, 5, 12, 5, 12, {d, d, d, d, f, d, d}},
    };
    // clang-format on
    for (const Row& row : rows) {
        QList<DictationRecord> records;
        for (const int day : row.days)
            records.append(test::dictation(dayAt(day)));
        const InsightsStreak streak = InsightsEngine::streak(records, dayAt(row.today, 20), calendar);
        auto date = [](std::optional<int> n) { return n ? std::optional<QDateTime>(startOf(*n)) : std::nullopt; };
        EXPECT_EQ(streak.current, row.current) << row.name;
        EXPECT_EQ(streak.longest, row.longest) << row.name;
        EXPECT_EQ(streak.runStart, date(row.runStart)) << row.name;
        EXPECT_EQ(streak.runEnd, date(row.runEnd)) << row.name;
        EXPECT_EQ(streak.longestStart, date(row.longestStart)) << row.name;
        EXPECT_EQ(streak.longestEnd, date(row.longestEnd)) << row.name;
        EXPECT_EQ(streak.week, row.week) << row.name;
    }
}

TEST(InsightsStreak, DaysAreTakenInTheCalendarsZone)
{
    // 23:30 in New York each evening is the next morning in Berlin: a Berlin user who
    // dictated every evening in New York has the same run, one day later.
    QList<DictationRecord> records;
    for (int n = 0; n < 4; ++n)
        records.append(test::dictation(local("America/New_York", 2026, 12, 10 + n, 23, 30)));
    const QDateTime now = local("America/New_York", 2026, 12, 13, 23, 45);

    const InsightsStreak newYork = InsightsEngine::streak(records, now, Calendar(QStringLiteral("America/New_York")));
    EXPECT_EQ(newYork.current, 4);
    EXPECT_EQ(newYork.runEnd, local("America/New_York", 2026, 12, 13));

    const InsightsStreak berlin = InsightsEngine::streak(records, now, Calendar(QStringLiteral("Europe/Berlin")));
    EXPECT_EQ(berlin.current, 4);
    EXPECT_EQ(berlin.runStart, local("Europe/Berlin", 2026, 12, 11));
    EXPECT_EQ(berlin.runEnd, local("Europe/Berlin", 2026, 12, 14));

    // Late that night in Berlin the next day has begun without a dictation: the run holds.
    EXPECT_EQ(InsightsEngine::streak(records, local("Europe/Berlin", 2026, 12, 15, 23), Calendar(QStringLiteral("Europe/Berlin"))).current, 4);
    EXPECT_EQ(InsightsEngine::streak(records, local("Europe/Berlin", 2026, 12, 16, 1), Calendar(QStringLiteral("Europe/Berlin"))).current, 0);
}

TEST(InsightsStreak, LongestRunOverYearsStaysCorrect)
{
    // Two years of daily dictation with one missed day every 10 days: every gap is
    // bridged, so the whole stretch is one run.
    const Calendar calendar{QString::fromLatin1(zone)};
    QList<DictationRecord> records;
    int dictated = 0;
    for (int n = 0; n < 730; ++n)
        if (n % 10 != 5) {
            records.append(test::dictation(dayAt(n)));
            ++dictated;
        }
    const InsightsStreak streak = InsightsEngine::streak(records, dayAt(729), calendar);
    EXPECT_EQ(streak.current, dictated);
    EXPECT_EQ(streak.longest, dictated);
    EXPECT_EQ(streak.runStart, startOf(0));
}

TEST(InsightsRuns, CurrentRunAndPassesSinceBack)
{
    const Calendar calendar{QString::fromLatin1(zone)};
    auto set = [](std::initializer_list<int> list) {
        QSet<QDateTime> result;
        for (const int n : list)
            result.insert(startOf(n));
        return result;
    };

    EXPECT_TRUE(InsightsEngine::runs({}, dayAt(20), calendar, startOf(0)).run.isEmpty());

    // Three runs, each bridging one day: 1-3, 6-8 and the current 12-14.
    const QSet<QDateTime> history = set({1, 3, 6, 8, 12, 14});
    const InsightsRuns all = InsightsEngine::runs(history, dayAt(14), calendar, startOf(0));
    EXPECT_EQ(all.run, set({12, 14}));
    EXPECT_EQ(all.passes, set({2, 7, 13}));

    // A run whose last day is on or after `back` gives all its freezes, even earlier ones.
    EXPECT_EQ(InsightsEngine::runs(history, dayAt(14), calendar, startOf(8)).passes, set({7, 13}));
    EXPECT_EQ(InsightsEngine::runs(history, dayAt(14), calendar, startOf(9)).passes, set({13}));
    // `back` after today: only the current run.
    EXPECT_EQ(InsightsEngine::runs(history, dayAt(14), calendar, startOf(30)).passes, set({13}));
}

TEST(InsightsRuns, SearchesAtMostFourHundredEarlierRuns)
{
    const Calendar calendar{QString::fromLatin1(zone)};
    // 500 runs of the form (dictated, freeze, dictated), three missed days apart.
    QSet<QDateTime> history;
    for (int r = 0; r < 500; ++r) {
        history.insert(startOf(-5 * r));
        history.insert(startOf(-5 * r - 2));
    }
    const InsightsRuns runs = InsightsEngine::runs(history, dayAt(0), calendar, startOf(-5000));
    EXPECT_EQ(runs.passes.size(), 401); // the current run and 400 earlier ones
}
