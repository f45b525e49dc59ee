#include <gtest/gtest.h>

#include "core/insights/wrapped_room.h"

using namespace tovik;
using namespace Qt::StringLiterals;
using R = WrappedRoom;

namespace {

MonthRecap withWords(int words)
{
    MonthRecap recap(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    recap.period.words = words;
    return recap;
}

MonthRecap full()
{
    MonthRecap recap = withWords(1200);
    recap.deep.longest = InsightsDeep::Longest{30, std::nullopt, {}};
    recap.deep.apps = {InsightsAppRow{u"Mail"_s, 3, 1200}};
    recap.deep.measured = 3;
    recap.deep.talkingPace = 140;
    recap.deep.newWords = 4;
    return recap;
}

} // namespace

TEST(WrappedRooms, EachRoomByItsTest)
{
    const auto kind = std::optional(InsightsProfile::Kind::architect);
    struct Case {
        const char* name;
        MonthRecap recap;
        std::optional<InsightsProfile::Kind> talker;
        QList<WrappedRoom> rooms;
    };
    MonthRecap busiestOnly = withWords(5);
    busiestOnly.deep.busiestDay = InsightsDeep::DayWords{{}, 5};
    MonthRecap twoMeasured = full();
    twoMeasured.deep.measured = 2;
    MonthRecap noPace = full();
    noPace.deep.talkingPace.reset();
    MonthRecap noNewWords = full();
    noNewWords.deep.newWords = 0;
    MonthRecap silent = full();
    silent.period.words = 0;
    const std::vector<Case> cases{
        {"no words: cover and close only", silent, kind, {R::cover, R::close}},
        {"words, nothing deep", withWords(10), std::nullopt, {R::cover, R::words, R::shelf, R::close}},
        {"busiest day keeps records", busiestOnly, std::nullopt, {R::cover, R::words, R::records, R::shelf, R::close}},
        {"all nine", full(), kind,
         {R::cover, R::words, R::records, R::places, R::voice, R::newWords, R::shelf, R::talker, R::close}},
        {"two measured drop voice", twoMeasured, std::nullopt,
         {R::cover, R::words, R::records, R::places, R::newWords, R::shelf, R::close}},
        {"no pace drops voice", noPace, std::nullopt,
         {R::cover, R::words, R::records, R::places, R::newWords, R::shelf, R::close}},
        {"no new words", noNewWords, std::nullopt, {R::cover, R::words, R::records, R::places, R::voice, R::shelf, R::close}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrappedRooms::rooms(c.recap, c.talker), c.rooms) << c.name;
}

TEST(WrappedRooms, RawValues)
{
    EXPECT_EQ(WrappedRooms::fromRawValue(u"newWords"_s), WrappedRoom::newWords);
    EXPECT_FALSE(WrappedRooms::fromRawValue(u"new Words"_s));
    EXPECT_FALSE(WrappedRooms::fromRawValue(u"Cover"_s));
    for (const WrappedRoom room : WrappedRooms::allCases())
        EXPECT_EQ(WrappedRooms::fromRawValue(WrappedRooms::rawValue(room)), room);
    EXPECT_EQ(WrappedRooms::allCases().size(), 9);
}
