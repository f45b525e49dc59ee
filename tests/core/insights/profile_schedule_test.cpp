#include <gtest/gtest.h>

#include "core/insights/profile_schedule.h"

#include <limits>

using namespace tovik;

TEST(ProfileSchedule, EditionsAndThresholds)
{
    struct Row {
        qint64 words, edition;
    };
    const Row rows[] = {{-5, 0},    {1999, 0},  {2000, 1},  {3999, 1},  {4000, 2},  {6999, 2},
                        {7000, 3},  {9999, 3},  {10000, 4}, {19999, 4}, {20000, 5}, {31000, 6}};
    for (const Row& row : rows)
        EXPECT_EQ(ProfileSchedule::edition(row.words), row.edition) << row.words;
    const std::pair<qint64, qint64> thresholds[] = {{0, 0}, {-3, 0}, {1, 2000}, {4, 10000}, {5, 20000}, {6, 30000}};
    for (const auto& [edition, words] : thresholds)
        EXPECT_EQ(ProfileSchedule::threshold(edition), words) << edition;
    EXPECT_EQ(ProfileSchedule::threshold(std::numeric_limits<qint64>::max()), std::numeric_limits<qint64>::max());
    EXPECT_EQ(ProfileSchedule::nextThreshold(std::numeric_limits<qint64>::max()), std::numeric_limits<qint64>::max());
}

TEST(ProfileSchedule, SweepKeepsEveryCountBetweenItsThresholds)
{
    for (qint64 w = 0; w <= 65000; w += 7) {
        const qint64 e = ProfileSchedule::edition(w);
        ASSERT_LE(ProfileSchedule::threshold(e), w) << w;
        ASSERT_LT(w, ProfileSchedule::threshold(e + 1)) << w;
        ASSERT_EQ(ProfileSchedule::nextThreshold(w), ProfileSchedule::threshold(e + 1)) << w;
        ASSERT_EQ(ProfileSchedule::wordsToGo(w), ProfileSchedule::threshold(e + 1) - w) << w;
        ASSERT_EQ(ProfileSchedule::previous(w), ProfileSchedule::threshold(e - 1)) << w;
        const double p = ProfileSchedule::progress(w);
        ASSERT_GE(p, 0.0) << w;
        ASSERT_LE(p, 1.0) << w;
    }
}

TEST(ProfileSchedule, ProgressListsCrossingsAndBaseline)
{
    const std::pair<qint64, double> progress[] = {{1000, 0.5}, {2000, 0}, {5500, 0.5}, {15000, 0.5}, {-1, 0}};
    for (const auto& [words, value] : progress)
        EXPECT_DOUBLE_EQ(ProfileSchedule::progress(words), value) << words;

    EXPECT_EQ(ProfileSchedule::thresholds(0), QList<qint64>({2000}));
    EXPECT_EQ(ProfileSchedule::thresholds(2000), QList<qint64>({2000, 4000}));
    EXPECT_EQ(ProfileSchedule::thresholds(25000), QList<qint64>({2000, 4000, 7000, 10000, 20000, 30000}));
    EXPECT_EQ(ProfileSchedule::lastThreshold(1999), std::nullopt);
    EXPECT_EQ(ProfileSchedule::lastThreshold(25000), 20000);
    EXPECT_EQ(ProfileSchedule::previous(3999), 0);
    EXPECT_EQ(ProfileSchedule::previous(25000), 10000);
    EXPECT_EQ(ProfileSchedule::previous(35000), 20000);

    struct Crossing {
        qint64 from, to;
        std::optional<qint64> crossed;
    };
    const Crossing crossings[] = {{5000, 5000, {}},     {4000, 6000, {}},       {3999, 4000, 4000},
                                  {19999, 31000, 30000}, {1000, 8000, 7000},     {8000, 1000, {}}};
    for (const Crossing& c : crossings)
        EXPECT_EQ(ProfileSchedule::crossed(c.from, c.to), c.crossed) << c.from << " -> " << c.to;

    EXPECT_EQ(ProfileSchedule::baselineSeen(std::nullopt, true, 500), 1);
    EXPECT_EQ(ProfileSchedule::baselineSeen(std::nullopt, true, 12000), 4);
    EXPECT_EQ(ProfileSchedule::baselineSeen(2, true, 500), std::nullopt);
    EXPECT_EQ(ProfileSchedule::baselineSeen(std::nullopt, false, 500), std::nullopt);
}
