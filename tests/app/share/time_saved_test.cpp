#include "app/share/time_saved.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;

TEST(TimeSavedCard, WordsMinutesBelowFiftyNineAndAHalfThenHours)
{
    // clang-format off
    const struct { double minutes; QString long_; QString short_; } cases[] = {
        {0,      u"0 minutes"_s,  u"0 min"_s},
        {0.4,    u"0 minutes"_s,  u"0 min"_s},
        {0.5,    u"1 minute"_s,   u"1 min"_s},
        {59.4,   u"59 minutes"_s, u"59 min"_s},
        {59.49,  u"59 minutes"_s, u"59 min"_s},
        {59.5,   u"1 hour"_s,     u"1 h"_s},
        {90,     u"1.5 hours"_s,  u"1.5 h"_s},
        {120,    u"2 hours"_s,    u"2 h"_s},
        {596.9,  u"9.9 hours"_s,  u"9.9 h"_s},
        {597,    u"10 hours"_s,   u"10 h"_s},
        {1500,   u"25 hours"_s,   u"25 h"_s},
        {-5,     u"0 minutes"_s,  u"0 min"_s},
        {std::nan(""), u"0 minutes"_s, u"0 min"_s},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(TimeSavedCard::amount(c.minutes, false), c.long_) << c.minutes;
        EXPECT_EQ(TimeSavedCard::amount(c.minutes, true), c.short_) << c.minutes;
    }
    EXPECT_FALSE(TimeSavedCard::amount(std::numeric_limits<double>::infinity(), true).isEmpty());
}

TEST(TimeSavedCard, MinutesSavedAreNeverNegative)
{
    EXPECT_DOUBLE_EQ(TimeSavedCard::minutesSaved(4100, 0), 100);
    EXPECT_DOUBLE_EQ(TimeSavedCard::minutesSaved(410, 6000), 0);
    EXPECT_NEAR(TimeSavedCard::minutesSaved(6240, (6240.0 / 41 - 108) * 60), 108, 1e-9);
}

} // namespace
} // namespace tovik::test
