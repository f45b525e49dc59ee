#include <gtest/gtest.h>

#include "core/insights/insight_wording.h"
#include "support/test_support.h"

using namespace tovik;
using namespace tovik::InsightsWords;
using namespace Qt::StringLiterals;

TEST(InsightWording, NotesAndStrings)
{
    EXPECT_EQ(midi(440), 69);
    EXPECT_EQ(noteNameOf(440), u"A4"_s);
    EXPECT_EQ(noteNameOf(261.63), u"C4"_s);
    EXPECT_EQ(noteName(61), u"C♯4"_s);
    EXPECT_EQ(noteName(47), u"B2"_s);
    EXPECT_EQ(midi(0), 0);
    EXPECT_EQ(openString(57), (OpenString{u"guitar"_s, u"B"_s, -2}));
    const std::pair<int, const char*> lines[] = {
        {57, "Two semitones below a guitar's B string."},
        {41, "A semitone above a guitar's low E string."},
        {40, "Right on a guitar's low E string."},
        {67, "Two semitones below a violin's A string."},
        {90, "Six semitones above a violin's E string."},
    };
    for (const auto& [number, line] : lines)
        EXPECT_EQ(openStringLine(number), QString::fromUtf8(line)) << number;
    EXPECT_TRUE(openStringLine(30).startsWith(u"Six semitones below"_s));
}

TEST(InsightWording, TraitsHoursAndShares)
{
    EXPECT_EQ(QStringList({paceTrait(119), paceTrait(120), paceTrait(160), paceTrait(161)}),
              QStringList({u"Unhurried"_s, u"Steady"_s, u"Steady"_s, u"Brisk"_s}));
    EXPECT_EQ(QStringList({melodyTrait(4.99), melodyTrait(5.0), melodyTrait(8.0), melodyTrait(8.01)}),
              QStringList({u"Level"_s, u"Expressive"_s, u"Expressive"_s, u"Melodic"_s}));
    EXPECT_EQ(QStringList({hourName(0), hourName(9), hourName(12), hourName(13)}),
              QStringList({u"12 AM"_s, u"9 AM"_s, u"12 PM"_s, u"1 PM"_s}));
    EXPECT_EQ(busiestHour({0, 3, 3, 1}), 1);
    EXPECT_EQ(busiestHour({0, 0}), std::nullopt);
    EXPECT_EQ(busiestHour({}), std::nullopt);

    QList<qint64> hours(24, 0);
    EXPECT_FALSE(lunchIsQuiet(hours.mid(0, 23)));
    hours[9] = 10;
    EXPECT_FALSE(lunchIsQuiet(hours)); // 10 working words are too few to judge
    for (const int hour : {9, 10, 11, 14, 15, 16, 17})
        hours[hour] = 14;
    EXPECT_TRUE(lunchIsQuiet(hours));
    hours[12] = hours[13] = 7;
    EXPECT_FALSE(lunchIsQuiet(hours));

    EXPECT_EQ(fraction(0.58), std::nullopt);
    EXPECT_EQ(fraction(0.97), u"all"_s);
    EXPECT_EQ(fraction(0.25), u"a quarter"_s);
    EXPECT_EQ(shareLine(0.58, u"Slack"_s), u"58% go to Slack."_s);
    EXPECT_EQ(shareLine(1.0, u"Slack"_s), u"All of them go to Slack."_s);
    EXPECT_EQ(shareLine(0.7, u"Slack"_s), u"Most go to Slack."_s);
    EXPECT_EQ(shareLine(0.3, u"Mail"_s), u"A third go to Mail."_s);
}

TEST(InsightWording, StreakCells)
{
    using K = StreakCell::Kind;
    const auto cell = [](K kind) { return StreakCell::of(kind); };
    EXPECT_EQ(streakCells({0, 5, 0, 9, 3, std::nullopt, std::nullopt}, 2),
              QList<StreakCell>({cell(K::before), StreakCell::active(2), cell(K::off), cell(K::run), cell(K::now),
                                 cell(K::future), cell(K::future)}));
    // Today empty: the walk starts yesterday; an empty yesterday is a pass.
    EXPECT_EQ(streakCells({4, 0, 0}, 1), QList<StreakCell>({cell(K::now), cell(K::pass), cell(K::off)}));
    EXPECT_EQ(streakCells({0, 0, std::nullopt}, 0), QList<StreakCell>({cell(K::off), cell(K::off), cell(K::future)}));
    EXPECT_EQ(streakCells({std::nullopt}, 3), QList<StreakCell>({cell(K::future)}));
    EXPECT_TRUE(streakCells({}, 1).isEmpty());
}
