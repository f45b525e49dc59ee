#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/gallery/gallery_look.h"
#include "app/posters/poster_text.h"

using namespace tovik;
using namespace Qt::StringLiterals;

TEST(PosterText, NumeralsDurationsAndWords)
{
    const std::vector<std::pair<long long, QString>> romans{{1, u"I"_s},   {4, u"IV"_s},    {9, u"IX"_s}, {14, u"XIV"_s},
                                                            {39, u"XXXIX"_s}, {40, u"XXXX"_s}, {0, {}},      {-3, {}}};
    for (const auto& [n, text] : romans)
        EXPECT_EQ(PosterText::roman(n), text) << n;
    const std::vector<std::pair<double, QString>> durations{
        {59.4, u"59 s"_s}, {59.5, u"1 min 0 s"_s}, {0, u"0 s"_s}, {125, u"2 min 5 s"_s}, {3600, u"60 min 0 s"_s}};
    for (const auto& [s, text] : durations)
        EXPECT_EQ(PosterText::duration(s), text) << s;
    EXPECT_EQ(G::roman(0), u"I"_s);
    EXPECT_EQ(G::roman(11), u"X"_s); // room numbers stop at X
    EXPECT_EQ(G::spelled(0), u"No"_s);
    EXPECT_EQ(G::spelled(9), u"Nine"_s);
    EXPECT_EQ(G::spelled(12), u"12"_s);
    EXPECT_EQ(PosterText::percent(0.125), u"13"_s);
    EXPECT_EQ(PosterText::oneDecimal(4.0), u"4.0"_s);
    EXPECT_EQ(PosterText::oneDecimal(7.26), u"7.3"_s);
}

TEST(PosterText, TimeSavedSwitchesToHoursBeforeSixtyMinutes)
{
    struct Case {
        double minutes;
        QString longForm;
        QString shortForm;
    };
    const std::vector<Case> cases{
        {0, u"0 minutes"_s, u"0 min"_s},     {0.4, u"0 minutes"_s, u"0 min"_s}, {0.5, u"1 minute"_s, u"1 min"_s},
        {59.49, u"59 minutes"_s, u"59 min"_s}, {59.5, u"1 hour"_s, u"1 h"_s},   {90, u"1.5 hours"_s, u"1.5 h"_s},
        {596.9, u"9.9 hours"_s, u"9.9 h"_s}, {597, u"10 hours"_s, u"10 h"_s},   {1500, u"25 hours"_s, u"25 h"_s},
        {-5, u"0 minutes"_s, u"0 min"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PosterText::timeSaved(c.minutes, false), c.longForm) << c.minutes;
        EXPECT_EQ(PosterText::timeSaved(c.minutes, true), c.shortForm) << c.minutes;
    }
    EXPECT_NEAR(PosterText::minutesSaved(1000, 600), 1000.0 / 41 - 10, 1e-9);
    EXPECT_EQ(PosterText::minutesSaved(10, 600), 0);
}

// A damaged history may hold any real as a duration: the texts stay numbers in range, and a
// saved time is never negative.
TEST(PosterText, DurationsFromADamagedHistory)
{
    const double huge = 1e300;
    const double infinite = std::numeric_limits<double>::infinity();
    const QString most = QString::number(9'200'000'000'000'000'000LL);
    EXPECT_EQ(PosterText::timeSaved(PosterText::minutesSaved(10, -huge), false), most + u" hours"_s);
    EXPECT_EQ(PosterText::timeSaved(infinite, true), most + u" h"_s);
    EXPECT_EQ(PosterText::timeSaved(std::nan(""), true), u"0 min"_s);
    EXPECT_EQ(PosterText::duration(huge), QString::number(9'200'000'000'000'000'000LL / 60) + u" min 20 s"_s);
    EXPECT_EQ(PosterText::percent(-huge), u"-"_s + most);
    EXPECT_EQ(PosterText::percent(std::nan("")), u"0"_s);
}

TEST(PosterText, FolderAndFileNames)
{
    EXPECT_EQ(PosterText::folderName(u"March 2026"_s), u"Tovik, March 2026"_s);
    EXPECT_EQ(PosterText::fileName(u"March 2026"_s, 3), u"Tovik, March 2026, Room IV"_s);
}
