#include "core/update/installation.h"

#include "core/concurrency/virtual_clock.h"
#include "core/error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tovik {
namespace {

using AppUpdate::Installation;
using QuitWait = Installation::QuitWait;

// Delivers on the calling side of the test: blocks are queued and run by drain().
struct Queue {
    std::mutex mutex;
    std::vector<Installation::Block> blocks;
    Installation::Deliver deliver()
    {
        return [this](Installation::Block b) {
            std::lock_guard lock(mutex);
            blocks.push_back(std::move(b));
        };
    }
    int drain()
    {
        std::vector<Installation::Block> taken;
        {
            std::lock_guard lock(mutex);
            taken.swap(blocks);
        }
        for (auto& b : taken)
            b();
        return int(taken.size());
    }
    bool waitFor(const std::function<bool()>& done)
    {
        for (int i = 0; i < 2000 && !done(); ++i) {
            drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        drain();
        return done();
    }
};

// Work that waits at a gate the test opens.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex);
        cv.wait(lock, [this] { return open; });
    }
};

TEST(Installation, CompletionsRunOnceInOrderThroughDelivery)
{
    Queue q;
    Gate gate;
    auto run = Installation::start([&](Installation&) { gate.wait(); throw Error(QStringLiteral("broken")); }, q.deliver());
    std::vector<int> order;
    run->whenDone([&](Installation::Outcome o) { order.push_back(o ? 1 : -1); });
    run->whenDone([&](Installation::Outcome o) { order.push_back(o ? 2 : -2); });
    gate.release();
    ASSERT_TRUE(q.waitFor([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // After the end: delivered, never from inside whenDone.
    bool late = false;
    run->whenDone([&](Installation::Outcome) { late = true; });
    EXPECT_FALSE(late);
    EXPECT_EQ(q.drain(), 1);
    EXPECT_TRUE(late);
}

TEST(Installation, QuitWaitAnswers)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    Queue q;

    {
        SCOPED_TRACE("finished before the limit");
        auto run = Installation::start([](Installation&) {}, q.deliver());
        std::optional<QuitWait> reply;
        bool done = false;
        run->whenDone([&](Installation::Outcome) { done = true; });
        ASSERT_TRUE(q.waitFor([&] { return done; }));
        run->waitForQuit(10, 5, [&](QuitWait w) { reply = w; });
        ASSERT_TRUE(q.waitFor([&] { return reply.has_value(); }));
        EXPECT_EQ(*reply, QuitWait::finished);
    }
    {
        SCOPED_TRACE("still working at the limit");
        Gate gate;
        std::atomic<int> allowed{-1};
        auto run = Installation::start([&](Installation& self) { gate.wait(); allowed = self.mayStartSwap() ? 1 : 0; }, q.deliver());
        std::vector<QuitWait> replies;
        run->waitForQuit(10, 5, [&](QuitWait w) { replies.push_back(w); });
        ASSERT_TRUE(clock.waitForTimers(1));
        clock.advance(10);
        ASSERT_TRUE(q.waitFor([&] { return !replies.empty(); }));
        gate.release();
        ASSERT_TRUE(q.waitFor([&] { return allowed != -1; }));
        EXPECT_EQ(allowed, 0);
        bool done = false;
        run->whenDone([&](Installation::Outcome) { done = true; });
        ASSERT_TRUE(q.waitFor([&] { return done; })); // its "finished" came too late and is dropped
        EXPECT_EQ(replies, std::vector<QuitWait>{QuitWait::abandoned});
    }
    {
        SCOPED_TRACE("swapping past limit and grace");
        Gate swapping;
        Gate gate;
        auto run = Installation::start([&](Installation& self) {
            EXPECT_TRUE(self.mayStartSwap());
            swapping.release();
            gate.wait();
        }, q.deliver());
        swapping.wait();
        std::vector<QuitWait> replies;
        run->waitForQuit(10, 5, [&](QuitWait w) { replies.push_back(w); });
        ASSERT_TRUE(clock.waitForTimers(1));
        clock.advance(10);
        ASSERT_TRUE(clock.waitForTimers(1));
        clock.advance(5);
        ASSERT_TRUE(q.waitFor([&] { return !replies.empty(); }));
        gate.release();
        bool done = false;
        run->whenDone([&](Installation::Outcome) { done = true; });
        ASSERT_TRUE(q.waitFor([&] { return done; }));
        EXPECT_EQ(replies, std::vector<QuitWait>{QuitWait::cutShort});
    }
}

TEST(Installation, JoinWaitsForTheWorkAndWhatItHolds)
{
    // The quit path joins before the process exits: by then the work must have let go of
    // everything it holds (its keys, in the updater).
    Queue q;
    Gate gate;
    std::atomic<bool> released{false};
    struct Held {
        explicit Held(std::atomic<bool>* flag) : released(flag) {}
        ~Held() { released->store(true); }
        std::atomic<bool>* released;
    };
    auto held = std::make_shared<Held>(&released);
    auto run = Installation::start([&gate, held](Installation&) { gate.wait(); }, q.deliver());
    held.reset();
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gate.release();
    });
    run->join();
    EXPECT_TRUE(released.load());
    run->join(); // a second join returns at once
    opener.join();
}

TEST(Installation, OnceRunsOnceAcrossThreads)
{
    std::atomic<int> calls{0};
    AppUpdate::Once<int> once([&](int) { ++calls; });
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&once, i] { once.run(i); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace tovik
