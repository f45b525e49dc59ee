#include "core/cleanup/cleanup_error.h"
#include "core/cleanup/cleanup_race.h"
#include "core/concurrency/virtual_clock.h"
#include "core/error_text.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>

namespace tovik {
namespace {

using Kind = CleanupRace::Outcome::Kind;

CleanupOutput answer(const QString& text)
{
    CleanupOutput out;
    out.text = text;
    return out;
}

// Runs one race in the background on a virtual clock; requests are continuations the
// test resolves by hand.
class CleanupRaceTest : public testing::Test {
protected:
    void start(double hedgeAfter, double deadline)
    {
        race = CleanupRace::make();
        auto hedges = hedgeRequests;
        auto calls = factoryCalls;
        result = Task<CleanupRace::Outcome>::run([=, race = race, first = first.task()] {
            return race->run(first, [hedges, calls] {
                ++*calls;
                return hedges->task();
            }, hedgeAfter, deadline);
        });
        ASSERT_TRUE(clock.waitForTimers(2));
    }

    CleanupRace::Outcome outcome() const { return result.await(); }

    VirtualClock clock;
    ScopedClock scoped{clock};
    Continuation<CleanupOutput> first;
    std::shared_ptr<Continuation<CleanupOutput>> hedgeRequests = std::make_shared<Continuation<CleanupOutput>>();
    std::shared_ptr<std::atomic<int>> factoryCalls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<CleanupRace> race;
    Task<CleanupRace::Outcome> result;
};

TEST_F(CleanupRaceTest, FirstAnswerBeforeTheHedgeDelayWinsAlone)
{
    start(0.7, 1.5);
    clock.advance(0.5);
    first.resume(answer(QStringLiteral("quick")));
    const auto got = outcome();
    EXPECT_EQ(got.kind, Kind::success);
    EXPECT_EQ(got.winner, 0);
    EXPECT_EQ(got.output->text, QStringLiteral("quick"));
    clock.advance(2);
    EXPECT_FALSE(race->hedged());
    EXPECT_EQ(*factoryCalls, 0);
    EXPECT_EQ(race->tasks().size(), 1);
}

TEST_F(CleanupRaceTest, HedgeStartsAtItsDelayAndTheFirstSuccessWins)
{
    start(0.7, 1.5);
    clock.advance(0.69);
    EXPECT_EQ(*factoryCalls, 0);
    clock.advance(0.01);
    EXPECT_EQ(*factoryCalls, 1);
    EXPECT_TRUE(race->hedged());
    hedgeRequests->resume(answer(QStringLiteral("from the hedge")));
    const auto got = outcome();
    EXPECT_EQ(got.winner, 1);
    EXPECT_EQ(got.output->text, QStringLiteral("from the hedge"));
    // The loser is left running for the owner to cancel.
    ASSERT_EQ(race->tasks().size(), 2);
    EXPECT_FALSE(race->tasks()[0].isDone());
    EXPECT_FALSE(race->tasks()[0].isCancelled());
}

TEST_F(CleanupRaceTest, AFailureStartsTheHedgeAtOnce)
{
    start(0.7, 1.5);
    first.resumeThrowing(CleanupError::empty());
    ASSERT_TRUE(test::waitUntil([&] { return factoryCalls->load() == 1; }));
    EXPECT_TRUE(race->hedged());
    hedgeRequests->resume(answer(QStringLiteral("second try")));
    const auto got = outcome();
    EXPECT_EQ(got.kind, Kind::success);
    EXPECT_EQ(got.winner, 1);
}

TEST_F(CleanupRaceTest, WhenBothFailTheLaterErrorIsTheOutcome)
{
    start(0.7, 1.5);
    clock.advance(0.7);
    hedgeRequests->resumeThrowing(CleanupError::refused(QStringLiteral("hedge")));
    // The first is still running: the race waits for it, and starts no third request.
    clock.advance(0.2);
    EXPECT_FALSE(result.isDone());
    first.resumeThrowing(CleanupError::badResponse(QStringLiteral("first")));
    const auto got = outcome();
    EXPECT_EQ(got.kind, Kind::failure);
    EXPECT_EQ(errorText(got.error), QStringLiteral("Bad response: first"));
    EXPECT_EQ(*factoryCalls, 1);
}

TEST_F(CleanupRaceTest, TheDeadlineEndsTheRaceAndLaterAnswersAreDropped)
{
    start(0.7, 1.5);
    clock.advance(1.49);
    EXPECT_FALSE(result.isDone());
    clock.advance(0.01);
    EXPECT_EQ(outcome().kind, Kind::timeout);
    first.resume(answer(QStringLiteral("late")));
    EXPECT_EQ(outcome().kind, Kind::timeout);
}

TEST_F(CleanupRaceTest, AHedgeDelayPastTheDeadlineNeverStarts)
{
    start(3.0, 1.5);
    clock.advance(5);
    EXPECT_EQ(outcome().kind, Kind::timeout);
    EXPECT_EQ(*factoryCalls, 0);
    EXPECT_FALSE(race->hedged());
}

TEST(CleanupRaceFinished, AFinishedFirstRequestDecidesAtOnce)
{
    VirtualClock clock;
    ScopedClock scoped(clock);

    auto done = CleanupRace::make()->run(CleanupTask::ready(answer(QStringLiteral("ready"))), [] {
        ADD_FAILURE() << "no hedge for a finished answer";
        return CleanupTask::ready(answer({}));
    }, 0.7, 1.5);
    EXPECT_EQ(done.kind, Kind::success);
    EXPECT_EQ(done.winner, 0);

    auto race = CleanupRace::make();
    auto retried = race->run(CleanupTask::failed(std::make_exception_ptr(CleanupError::empty())), [] {
        return CleanupTask::ready(answer(QStringLiteral("hedged")));
    }, 0.7, 1.5);
    EXPECT_EQ(retried.winner, 1);
    EXPECT_TRUE(race->hedged());
}

TEST_F(CleanupRaceTest, ARaceEndsWithItsOwnerWhileItsRequestsNeverDo)
{
    start(0.7, 1.5);
    clock.advance(1.5); // hedged, then timed out; neither request ever answers
    EXPECT_EQ(outcome().kind, Kind::timeout);
    const std::weak_ptr<CleanupRace> weak = race;
    race.reset();
    result = {};
    // The worker that ran it lets go of it just after.
    EXPECT_TRUE(test::waitUntil([&] { return weak.expired(); })) << "the unfinished requests keep the race";
}

} // namespace
} // namespace tovik
