#include <gtest/gtest.h>

#include "core/insights/calendar_days.h"
#include "insights_test_support.h"

#include <limits>

using namespace tovik;
using tovik::test::local;

namespace {

const char* const zone = "Europe/Berlin";

DictationRecord into(const QDateTime& at, const char* app, const char* inserted, double seconds = 3)
{
    DictationRecord record = test::dictation(at, QString::fromUtf8(inserted), seconds);
    if (app)
        record.appName = QString::fromUtf8(app);
    return record;
}

} // namespace

TEST(InsightsCalendarDays, GridOfWholeSundayFirstWeeks)
{
    const Calendar calendar{QString::fromLatin1(zone)};
    // Thursday 17 December 2026 (weekday 5): the grid starts on Sunday 21 June.
    const QDateTime now = local(zone, 2026, 12, 17, 9);
    const QList<DictationRecord> records{
        into(local(zone, 2026, 12, 17, 23), "Notes", "later today"), // later today still counts
        into(local(zone, 2026, 12, 18, 8), "Notes", "tomorrow"),
        into(local(zone, 2026, 6, 20, 23, 59), "Notes", "before the grid"),
        into(local(zone, 2026, 6, 21, 12), "Notes", "one two"),
        into(local(zone, 2026, 6, 21, 13), "Mail", "three four"),
        into(local(zone, 2026, 6, 21, 14), nullptr, ""),
        into(local(zone, 2026, 10, 25, 14), nullptr, "a b c"),
        into(local(zone, 2026, 10, 25, 15), "Slack", "d e"),
    };
    const QList<std::optional<DayFact>> grid = InsightsEngine::calendarDays(records, 26, now, calendar);
    ASSERT_EQ(grid.size(), 26 * 7);
    EXPECT_EQ(grid[0], (DayFact{local(zone, 2026, 6, 21), 4, 3, 3, QStringLiteral("Mail")}));
    EXPECT_EQ(grid[1], (DayFact{local(zone, 2026, 6, 22), 0, 0, 0, std::nullopt}));
    const int daylightDay = 18 * 7; // Sunday 25 October, 25 hours long
    EXPECT_EQ(grid[daylightDay], (DayFact{local(zone, 2026, 10, 25), 5, 2, 2, QStringLiteral("Unknown app")}));
    EXPECT_EQ(grid[25 * 7 + 4], (DayFact{local(zone, 2026, 12, 17), 2, 1, 1, QStringLiteral("Notes")}));
    for (int i = 25 * 7 + 5; i < 26 * 7; ++i)
        EXPECT_EQ(grid[i], std::nullopt) << i;

    struct Row {
        int day; // December 2026: 13 is a Sunday, 19 a Saturday
        int absent;
    };
    for (const Row row : {Row{13, 6}, Row{19, 0}}) {
        const auto days = InsightsEngine::calendarDays(QList<DictationRecord>{}, 2, local(zone, 2026, 12, row.day, 12), calendar);
        ASSERT_EQ(days.size(), 14);
        EXPECT_EQ(std::count(days.begin(), days.end(), std::nullopt), row.absent) << row.day;
        EXPECT_EQ(days[0]->date, local(zone, 2026, 12, 6)) << row.day;
    }
    EXPECT_TRUE(InsightsEngine::calendarDays(records, 0, now, calendar).isEmpty());
}

TEST(InsightsCalendarDays, DailyWords)
{
    const Calendar calendar{QString::fromLatin1(zone)};
    const QDateTime now = local(zone, 2026, 3, 30, 10);
    const QList<DictationRecord> records{
        into(local(zone, 2026, 3, 27, 23, 59), "A", "before"),
        into(local(zone, 2026, 3, 28, 0, 0), "A", "one two"),
        into(local(zone, 2026, 3, 29, 3, 30), "A", "three"), // the short day
        into(local(zone, 2026, 3, 30, 22), "A", "four five six"),
        into(local(zone, 2026, 3, 31, 1), "A", "tomorrow"),
    };
    EXPECT_EQ(InsightsEngine::dailyWords(records, local(zone, 2026, 3, 28, 15), now, calendar),
              QList<qint64>({2, 1, 3}));
    EXPECT_EQ(InsightsEngine::dailyWords(records, local(zone, 2026, 3, 30), now, calendar), QList<qint64>({3}));
    EXPECT_TRUE(InsightsEngine::dailyWords(records, local(zone, 2026, 3, 31), now, calendar).isEmpty());
}

TEST(InsightsCalendarDays, TalkLengthBands)
{
    const QDateTime at = local(zone, 2026, 3, 30, 10);
    QList<DictationRecord> records;
    for (const double seconds : {0.0, -1.0, 4.9, 5.0, 29.99, 30.0, 119.0, 120.0, 3600.0,
                                 std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        records.append(into(at, "A", "x", seconds));
    const QList<InsightsCount> bands = InsightsEngine::talkLengths(records);
    EXPECT_EQ(bands, (QList<InsightsCount>{{QStringLiteral("under 5 s"), 1},
                                           {QStringLiteral("5 to 15 s"), 1},
                                           {QStringLiteral("15 to 30 s"), 1},
                                           {QStringLiteral("30 s to 1 min"), 1},
                                           {QStringLiteral("1 to 2 min"), 1},
                                           {QStringLiteral("over 2 min"), 3}}));
    EXPECT_EQ(InsightsEngine::talkLengths(QList<DictationRecord>{}).size(), 6);
}
