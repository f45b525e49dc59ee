#include "core/concurrency/main_task.h"
#include "core/concurrency/virtual_clock.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tovik;

namespace {

// Counts the frames alive: one lives in each coroutine below for as long as its frame does.
struct FrameCount {
    static inline int alive = 0;
    FrameCount() { ++alive; }
    ~FrameCount() { --alive; }
    FrameCount(const FrameCount&) = delete;
    FrameCount& operator=(const FrameCount&) = delete;
};

MainTask sleeper(double seconds, LifeToken life, bool& finished)
{
    FrameCount count;
    auto waiting = sleepOnMain(seconds, life);
    co_await waiting;
    finished = true;
}

// The task is made inside, as the controller's coroutines make theirs: the frame holds no
// copy of it.
MainTask awaiter(std::function<Task<int>()> make, bool& finished)
{
    FrameCount count;
    auto waiting = onMain(make());
    const int value = co_await waiting;
    finished = value == 7;
}

class MainTaskFrames : public testing::Test {
protected:
    void TearDown() override { FrameCount::alive = 0; }
};

} // namespace

TEST_F(MainTaskFrames, AFrameResumesOnTheMainThreadAndEnds)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    auto owner = std::make_shared<int>(0);
    bool finished = false;
    sleeper(1.0, owner, finished);
    EXPECT_EQ(FrameCount::alive, 1);
    clock.advance(1.0);
    EXPECT_TRUE(test::waitUntil([&] { return finished; }));
    EXPECT_EQ(FrameCount::alive, 0);

    Continuation<int> answer;
    bool got = false;
    awaiter([&] { return answer.task(); }, got);
    answer.resume(7);
    EXPECT_TRUE(test::waitUntil([&] { return got; }));
    EXPECT_EQ(FrameCount::alive, 0);
}

TEST_F(MainTaskFrames, AFrameIsDestroyedWhenWhatHoldsItIsDroppedUnfired)
{
    struct Row {
        const char* name;
        std::function<void(bool&)> start;
        std::function<void()> drop;
    };
    auto clock = std::make_unique<VirtualClock>();
    auto scoped = std::make_unique<ScopedClock>(*clock);
    auto owner = std::make_shared<int>(0);
    std::optional<Continuation<int>> pending;
    const Row rows[] = {
        // A timer dropped with its clock, never fired.
        {"timer", [&](bool& done) { sleeper(5.0, owner, done); },
         [&] {
             scoped.reset();
             clock.reset();
         }},
        // A task nobody will finish, let go by everyone else.
        {"task", [&](bool& done) {
             pending.emplace();
             awaiter([&] { return pending->task(); }, done);
         },
         [&] { pending.reset(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bool finished = false;
        row.start(finished);
        EXPECT_EQ(FrameCount::alive, 1);
        row.drop();
        EXPECT_TRUE(test::waitUntil([] { return FrameCount::alive == 0; })) << "the frame leaked";
        EXPECT_FALSE(finished);
    }
}

TEST_F(MainTaskFrames, AFrameWhoseOwnerIsGoneIsDestroyedUnresumed)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    auto owner = std::make_shared<int>(0);
    bool finished = false;
    sleeper(1.0, owner, finished);
    owner.reset();
    clock.advance(1.0);
    EXPECT_TRUE(test::waitUntil([] { return FrameCount::alive == 0; }));
    EXPECT_FALSE(finished);
}
