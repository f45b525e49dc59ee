#include "core/pipeline/room_level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tovik {
namespace {

TEST(RoomLevelTest, FirstPushOverTheDefaultFloor)
{
    RoomLevel room(RoomLevel::defaultFloor);
    const auto pushed = room.push(-50, 0);
    EXPECT_NEAR(room.floor(), -59.8, 1e-4);
    EXPECT_NEAR(pushed.level, 0.55 * 2 / 12.2, 1e-4);
    EXPECT_FALSE(pushed.voice);
}

TEST(RoomLevelTest, AQuieterRoomPullsTheFloorDownAtOnce)
{
    RoomLevel room;
    const auto pushed = room.push(-70, 0);
    EXPECT_FLOAT_EQ(room.floor(), -70);
    EXPECT_EQ(pushed.level, 0);
}

TEST(RoomLevelTest, LoudSpeechIsVoiceOnTheThirdPush)
{
    RoomLevel room;
    double t = 0;
    for (int i = 0; i < 300; ++i, t += 0.01)
        room.push(-70, t);
    EXPECT_FALSE(room.push(-30, t).voice);
    EXPECT_FALSE(room.push(-30, t + 0.01).voice);
    EXPECT_TRUE(room.push(-30, t + 0.02).voice);
    EXPECT_FLOAT_EQ(room.floor(), -70); // quiet blocks are still among the last two seconds
}

TEST(RoomLevelTest, ModerateLevelsNeedFiveChunksAboveTheFloor)
{
    RoomLevel room;
    double t = 0;
    for (int i = 0; i < 300; ++i, t += 0.01)
        room.push(-70, t);
    int first = -1;
    for (int i = 0; i < 30 && first < 0; ++i, t += 0.01)
        if (room.push(-48, t).voice)
            first = i;
    EXPECT_GE(first, 4); // -48 is not loud: only the onset run counts
}

TEST(RoomLevelTest, StrangeInputsAndSteps)
{
    RoomLevel room;
    room.push(std::numeric_limits<float>::quiet_NaN(), 0);
    EXPECT_EQ(room.shortTerm(), -120.0f);
    EXPECT_FLOAT_EQ(room.floor(), RoomLevel::lowestFloor);
    room.push(std::numeric_limits<float>::infinity(), 1);
    EXPECT_EQ(room.shortTerm(), -120.0f); // the step is capped at 0.2 s: a full move
    for (float db : {-200.0f, 0.0f, 50.0f}) {
        for (int i = 0; i < 500; ++i)
            room.push(db, 2 + i * 0.05);
        EXPECT_GE(room.floor(), RoomLevel::lowestFloor);
        EXPECT_LE(room.floor(), RoomLevel::highestFloor);
    }
}

TEST(RoomLevelTest, RestartKeepsTheFloorAsAPriorForOneSecond)
{
    RoomLevel room;
    for (int i = 0; i < 300; ++i)
        room.push(-70, i * 0.01);
    room.restart();
    EXPECT_FLOAT_EQ(room.floor(), -70);
    double t = 100;
    for (; t < 100.95; t += 0.01)
        room.push(-50, t);
    EXPECT_FLOAT_EQ(room.floor(), -70);
    for (; t < 101.5; t += 0.01)
        room.push(-50, t);
    EXPECT_GT(room.floor(), -70);
    EXPECT_LE(room.floor(), -70 + 20 * 0.56);
}

} // namespace
} // namespace tovik
