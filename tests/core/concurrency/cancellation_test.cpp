#include "core/concurrency/cancellation.h"
#include "core/concurrency/task.h"
#include "core/net/event_channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace tovik;

namespace {

// A gate a handler waits at until the test opens it.
struct Gate {
    std::promise<void> opened;
    std::shared_future<void> open = opened.get_future().share();
};

} // namespace

TEST(CancelToken, RemovingAHandlerWaitsWhileItRunsOnAnotherThread)
{
    const CancelToken token;
    Gate gate;
    std::promise<void> started;
    std::atomic<bool> handlerDone{false};
    const auto id = token.onCancel([&] {
        started.set_value();
        gate.open.wait();
        handlerDone = true;
    });
    std::thread canceller([&] { token.cancel(); });
    started.get_future().wait();

    auto removed = std::async(std::launch::async, [&] {
        token.removeHandler(id);
        return handlerDone.load();
    });
    EXPECT_EQ(removed.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "the owner must not go on while its handler runs";
    gate.opened.set_value();
    EXPECT_TRUE(removed.get()) << "removeHandler returned before the handler ended";
    canceller.join();
}

TEST(CancelToken, AHandlerMayRemoveItselfOrAnotherThatThenNeverRuns)
{
    const CancelToken token;
    std::uint64_t self = 0;
    std::uint64_t second = 0;
    bool secondRan = false;
    self = token.onCancel([&] {
        token.removeHandler(self); // no wait for itself
        token.removeHandler(second);
    });
    second = token.onCancel([&] { secondRan = true; });
    token.cancel();
    EXPECT_FALSE(secondRan);
    token.removeHandler(0); // the id of a handler that ran at once: nothing to do
}

// The consumer's cancel handler refers to the channel; once next() has returned on a
// cancel, the channel may be destroyed at once (run under ThreadSanitizer or ASan to see it).
TEST(EventChannel, ACancelledConsumerMayDestroyTheChannelAtOnce)
{
    for (int round = 0; round < 200; ++round) {
        auto channel = std::make_unique<EventChannel<int>>();
        auto consumer = Task<bool>::run([raw = channel.get()] {
            try {
                raw->next();
            } catch (const Cancelled&) {
                return true;
            }
            return false;
        });
        std::thread canceller([consumer] { consumer.cancel(); });
        EXPECT_TRUE(consumer.await());
        channel.reset();
        canceller.join();
    }
}
