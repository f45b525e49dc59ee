#include <gtest/gtest.h>

#include "app/gallery/gallery_walk.h"

using namespace tovik;
using namespace tovik::GalleryWalk;

TEST(GalleryWalk, TheScheduleReturnsToTheCover)
{
    EXPECT_EQ(schedule(2), (QList<std::pair<int, double>>{{0, 0.0}, {1, 1.9}, {0, 3.9}}));
    const QList<std::pair<int, double>> nine = schedule(9);
    ASSERT_EQ(nine.size(), 10);
    EXPECT_DOUBLE_EQ(nine[8].second, 14.6);
    EXPECT_EQ(nine[9].first, 0);
    EXPECT_DOUBLE_EQ(nine[9].second, 16.6);
}

TEST(GalleryWalk, FramesOfTheAutomaticWalk)
{
    const Inputs two{.rooms = 2, .opened = 100};
    struct Case {
        double t;
        Now frame;
    };
    const std::vector<Case> cases{
        {0.5, {0, std::nullopt, 1, 0.5, 1}},
        {1.9 + 0.21, {1, 0, 0.5, 0.21, 1}},
        {3.0, {1, 0, 1, 1.1, 1}},
        {3.9 + 0.42, {0, 1, 1, 0.42, 1}},
    };
    for (const Case& c : cases) {
        const Now got = now(two, 100 + c.t);
        EXPECT_EQ(got.cur, c.frame.cur) << c.t;
        EXPECT_EQ(got.prev, c.frame.prev) << c.t;
        EXPECT_NEAR(got.k, c.frame.k, 1e-9) << c.t;
        EXPECT_NEAR(got.since, c.frame.since, 1e-9) << c.t;
    }
    // The clock stops 2 s after the cover came back.
    EXPECT_TRUE(walking(two, 100 + 5.8));
    EXPECT_FALSE(walking(two, 100 + 5.95));
    // Reduce motion: the finished cover, no clock.
    Inputs still = two;
    still.reduceMotion = true;
    EXPECT_EQ(now(still, 101.95), (Now{0, std::nullopt, 1, 10, 1}));
    EXPECT_FALSE(walking(still, 100));
}

TEST(GalleryWalk, StepsAndTheirSlide)
{
    EXPECT_FALSE(go(9, 3, 3, 50)); // the room already shown
    EXPECT_EQ(go(9, 5, 0, 50), (Step{5, 0, 1, 50}));  // far away: one step forward
    EXPECT_EQ(go(9, -4, 2, 50), (Step{0, 2, -1, 50})); // clamped to the cover
    EXPECT_EQ(go(9, 40, 8, 50), std::nullopt);          // clamped to the last, shown already

    Inputs in{.rooms = 9, .opened = 0, .step = Step{5, 0, 1, 50}};
    EXPECT_TRUE(walking(in, 53.9));
    EXPECT_FALSE(walking(in, 54.1));
    const Now mid = now(in, 50.21);
    EXPECT_EQ(mid.cur, 5);
    EXPECT_EQ(mid.prev, 0);
    const Slide s = slide(mid);
    EXPECT_NEAR(s.outOpacity, 0, 1e-9); // gone before the middle
    EXPECT_LT(s.outOffset, 0);          // drifting back
    EXPECT_GT(s.inOffset, 0);           // sliding in from the right
    EXPECT_GT(s.inOpacity, 0);
    const Slide back = slide(now({.rooms = 9, .step = Step{1, 2, -1, 50}}, 50.1));
    EXPECT_GT(back.outOffset, 0);
    EXPECT_LT(back.inOffset, 0);
    const Slide rest = slide(now(in, 51));
    EXPECT_EQ(rest.inOpacity, 1);
    EXPECT_EQ(rest.inOffset, 0);

    // A still room for renders, clamped to the rooms there are.
    EXPECT_EQ(now({.rooms = 4, .still = Still{7, 0.5}}, 0).cur, 3);
}
