#include <gtest/gtest.h>

#include "core/insights/deep_statistics.h"
#include "core/insights/insights_range.h"
#include "core/insights/period.h"
#include "insights_test_support.h"

using namespace tovik;
using tovik::test::local;

TEST(InsightsRanges, StartsOfEachRange)
{
    const char* zone = "Europe/Berlin";
    const Calendar calendar{QString::fromLatin1(zone)};
    struct Row {
        const char* name;
        QDateTime now;
        QDateTime day, week, month, year;
    };
    // clang-format off
    const Row rows[] = {
        {"midnight exactly", local(zone, 2026, 6, 10),        local(zone, 2026, 6, 10), local(zone, 2026, 6, 4),   local(zone, 2026, 6, 1), local(zone, 2026, 1, 1)},
        {"1 March, no leap", local(zone, 2026, 3, 1, 9),      local(zone, 2026, 3, 1),  local(zone, 2026, 2, 23),  local(zone, 2026, 3, 1), local(zone, 2026, 1, 1)},
        {"1 March, leap",    local(zone, 2024, 3, 1, 9),      local(zone, 2024, 3, 1),  local(zone, 2024, 2, 24),  local(zone, 2024, 3, 1), local(zone, 2024, 1, 1)},
        {"week over DST",    local(zone, 2026, 4, 2, 23, 59), local(zone, 2026, 4, 2),  local(zone, 2026, 3, 27), local(zone, 2026, 4, 1), local(zone, 2026, 1, 1)},
    };
    // clang-format on
    for (const Row& row : rows) {
        EXPECT_EQ(InsightsEngine::start(InsightsRange::day, row.now, calendar), row.day) << row.name;
        EXPECT_EQ(InsightsEngine::start(InsightsRange::week, row.now, calendar), row.week) << row.name;
        EXPECT_EQ(InsightsEngine::start(InsightsRange::month, row.now, calendar), row.month) << row.name;
        EXPECT_EQ(InsightsEngine::start(InsightsRange::year, row.now, calendar), row.year) << row.name;
    }
}

TEST(InsightsRanges, RawAndSavedValues)
{
    EXPECT_EQ(InsightsRanges::allCases(), QList<InsightsRange>({InsightsRange::day, InsightsRange::week,
                                                                  InsightsRange::month, InsightsRange::year}));
    EXPECT_EQ(InsightsRanges::fromRawValue(QStringLiteral("Month")), InsightsRange::month);
    EXPECT_EQ(InsightsRanges::fromRawValue(QStringLiteral("month")), std::nullopt);
    EXPECT_EQ(InsightsRanges::rawValue(InsightsRange::year), QStringLiteral("Year"));
    struct Row {
        std::optional<QString> saved;
        InsightsRange range;
    };
    const Row rows[] = {{QStringLiteral("All time"), InsightsRange::year}, {QStringLiteral("Month"), InsightsRange::month},
                        {QStringLiteral("month"), InsightsRange::week},    {QString(), InsightsRange::week},
                        {std::nullopt, InsightsRange::week},               {QStringLiteral("Day"), InsightsRange::day}};
    for (const Row& row : rows)
        EXPECT_EQ(InsightsRanges::fromSaved(row.saved), row.range) << row.saved.value_or(QStringLiteral("<absent>")).toStdString();
}

TEST(InsightsPeriod, MinutesSavedIsNeverNegative)
{
    struct Row {
        int words;
        double seconds, minutes;
    };
    const Row rows[] = {{410, 600, 0}, {410, 1200, 0}, {820, 600, 10}, {0, 0, 0}};
    for (const Row& row : rows) {
        InsightsPeriod period;
        period.words = row.words;
        period.audioSeconds = row.seconds;
        EXPECT_DOUBLE_EQ(period.minutesSaved(), row.minutes) << row.words << " words in " << row.seconds << " s";
    }
}

TEST(InsightsPeriod, PaceNeedsMoreThanTwelveSecondsOfPacedAudio)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC);
    auto record = [&](double seconds, std::optional<QString> raw, QString inserted) {
        DictationRecord r = test::dictation(at, inserted, seconds);
        r.rawText = std::move(raw);
        return r;
    };
    const QString ten = QStringLiteral("a b c d e f g h i j");

    const InsightsPeriod exactly = InsightsEngine::period({record(6, ten, QStringLiteral("x")), record(6, {}, QStringLiteral("y"))});
    EXPECT_EQ(exactly.wpm, std::nullopt);
    EXPECT_EQ(exactly.words, 2);
    EXPECT_EQ(exactly.dictations, 2);
    EXPECT_EQ(exactly.audioSeconds, 12.0);

    EXPECT_EQ(InsightsEngine::period({record(12.6, ten, QStringLiteral("x"))}).wpm, 48);

    // Without raw text the inserted words pace; a short record only adds to the words.
    const InsightsPeriod fallback = InsightsEngine::period(
        {record(12.6, std::nullopt, QStringLiteral("one two three")), record(1.9, ten, QStringLiteral("four five"))});
    EXPECT_EQ(fallback.wpm, 14); // 3 / 0.21
    EXPECT_EQ(fallback.words, 5);

    EXPECT_EQ(InsightsEngine::period(QList<DictationRecord>{}), InsightsPeriod());
}

TEST(InsightsDeep, BarSavingsAndTheEmptyRecord)
{
    EXPECT_DOUBLE_EQ((InsightsBar{QStringLiteral("Mon"), 41, false, 30}).minutesSaved(), 0.5);
    EXPECT_EQ((InsightsBar{QStringLiteral("Tue"), 0, true, 90}).minutesSaved(), 0);

    const InsightsDeep empty;
    EXPECT_TRUE(empty.lengths.isEmpty());
    EXPECT_TRUE(empty.paces.isEmpty());
    EXPECT_TRUE(empty.paceByPart.isEmpty());
    EXPECT_TRUE(empty.apps.isEmpty());
    EXPECT_TRUE(empty.hourWeekday.isEmpty());
    EXPECT_EQ(empty.newWords, std::nullopt);
    EXPECT_EQ(empty.dictations, 0);
}
