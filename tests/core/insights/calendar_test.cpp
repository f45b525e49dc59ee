#include <gtest/gtest.h>

#include "core/insights/calendar.h"
#include "insights_test_support.h"

using namespace tovik;
using tovik::test::local;

TEST(InsightsCalendar, WeeksStartOnSundayAndTheWeekendIsSaturdayAndSunday)
{
    const Calendar calendar(QStringLiteral("Europe/Berlin"));
    // Wednesday 17 December 2026.
    const QDateTime wednesday = local("Europe/Berlin", 2026, 12, 17, 15, 30);
    EXPECT_EQ(calendar.fields(wednesday).weekday, 5);
    EXPECT_EQ(calendar.startOfWeek(wednesday), local("Europe/Berlin", 2026, 12, 13));
    EXPECT_EQ(calendar.startOfWeek(local("Europe/Berlin", 2026, 12, 13, 0, 0)), local("Europe/Berlin", 2026, 12, 13));
    EXPECT_EQ(calendar.startOfWeek(local("Europe/Berlin", 2026, 12, 19, 23, 59)), local("Europe/Berlin", 2026, 12, 13));

    struct Row {
        int day;
        bool weekend;
    };
    const Row rows[] = {{12, true}, {13, true}, {14, false}, {18, false}, {19, true}};
    for (const Row& row : rows)
        EXPECT_EQ(calendar.isWeekend(local("Europe/Berlin", 2026, 12, row.day, 12)), row.weekend) << row.day;
}

TEST(InsightsCalendar, DaysInMonthAndYear)
{
    const Calendar calendar(QStringLiteral("UTC"));
    struct Row {
        int year, month, days;
    };
    const Row rows[] = {{2024, 2, 29}, {2026, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2026, 4, 30}, {2026, 12, 31}};
    for (const Row& row : rows)
        EXPECT_EQ(calendar.daysInMonth(row.year, row.month), row.days) << row.year << "-" << row.month;
    EXPECT_EQ(calendar.daysInYear(2024), 366);
    EXPECT_EQ(calendar.daysInYear(2026), 365);
}

TEST(InsightsCalendar, DaylightSavingDaysAreStillOneDay)
{
    struct Row {
        const char* zone;
        int month, day;
        double hours;
    };
    const Row rows[] = {
        {"Europe/Berlin", 3, 29, 23}, {"Europe/Berlin", 10, 25, 25}, {"Europe/Berlin", 6, 1, 24},
        {"America/New_York", 3, 8, 23}, {"America/New_York", 11, 1, 25},
    };
    for (const Row& row : rows) {
        const Calendar calendar{QString::fromLatin1(row.zone)};
        const QDateTime noon = local(row.zone, 2026, row.month, row.day, 12);
        EXPECT_EQ(calendar.hoursInDay(noon), row.hours) << row.zone << " " << row.month << "/" << row.day;
        EXPECT_EQ(calendar.startOfDay(noon), local(row.zone, 2026, row.month, row.day)) << row.zone;
        // A day step keeps the wall-clock time across the change.
        const QDate before = QDate(2026, row.month, row.day).addDays(-1);
        EXPECT_EQ(calendar.addDays(local(row.zone, 2026, before.month(), before.day()), 1),
                  local(row.zone, 2026, row.month, row.day))
            << row.zone;
        EXPECT_EQ(calendar.daysBetween(local(row.zone, 2026, before.month(), before.day(), 23, 30), noon), 1);
    }
}

TEST(InsightsCalendar, DayNumbersFollowTheZone)
{
    // 23:30 in New York is already the next day in Berlin.
    const QDateTime instant = local("America/New_York", 2026, 12, 16, 23, 30);
    const Calendar newYork(QStringLiteral("America/New_York"));
    const Calendar berlin(QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(berlin.dayNumber(instant) - newYork.dayNumber(instant), 1);
    EXPECT_EQ(newYork.startOfDayNumber(newYork.dayNumber(instant)), local("America/New_York", 2026, 12, 16));
    EXPECT_EQ(berlin.fields(instant).day, 17);
}

TEST(InsightsCalendar, UnknownZoneIsUtcAndCopiesAreIndependent)
{
    const Calendar unknown(QStringLiteral("Mars/Olympus"));
    EXPECT_EQ(unknown.zoneId(), QStringLiteral("GMT"));
    const Calendar berlin(QStringLiteral("Europe/Berlin"));
    Calendar copy = berlin;
    copy = unknown;
    EXPECT_EQ(berlin.zoneId(), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(copy.zoneId(), QStringLiteral("GMT"));
}

TEST(InsightsCalendar, DatesRollOverAndMonthsStep)
{
    const Calendar calendar(QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(calendar.date(2026, 13, 1), local("Europe/Berlin", 2027, 1, 1));
    EXPECT_EQ(calendar.addMonths(local("Europe/Berlin", 2026, 1, 31, 9), 1), local("Europe/Berlin", 2026, 2, 28, 9));
    EXPECT_EQ(calendar.startOfMonth(local("Europe/Berlin", 2026, 3, 31, 23, 59)), local("Europe/Berlin", 2026, 3, 1));
    EXPECT_EQ(calendar.startOfYear(local("Europe/Berlin", 2026, 3, 31)), local("Europe/Berlin", 2026, 1, 1));
}
