#include "core/concurrency/main_thread.h"
#include "core/concurrency/serial_queue.h"
#include "core/concurrency/task.h"
#include "core/concurrency/virtual_clock.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace tovik;

namespace {

// Blocks the calling task until cancelled, the way a network wait does.
void waitForCancellation()
{
    while (!this_task::isCancelled())
        QThread::msleep(1);
    throw Cancelled();
}

} // namespace

TEST(Task, AwaitedTwiceGivesTheSameValueAndErrorsRethrow)
{
    auto task = Task<int>::run([] { return 42; });
    EXPECT_EQ(task.await(), 42);
    EXPECT_EQ(task.await(), 42);

    auto failing = Task<void>::run([] { throw std::runtime_error("boom"); });
    EXPECT_THROW(failing.await(), std::runtime_error);
    EXPECT_THROW(failing.await(), std::runtime_error);
}

TEST(Task, CancelReachesTheRunningWork)
{
    auto task = Task<int>::run([] {
        waitForCancellation();
        return 1;
    });
    task.cancel();
    EXPECT_THROW(task.await(), Cancelled);
}

TEST(Task, ManyBlockedTasksDoNotStarveEachOther)
{
    Continuation<void> gate;
    std::vector<Task<int>> waiting;
    for (int i = 0; i < 40; ++i)
        waiting.push_back(Task<int>::run([gate, i] {
            gate.task().await();
            return i;
        }));
    auto opener = Task<void>::run([gate] { gate.resume(); });
    opener.await();
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(waiting[i].await(), i);
}

TEST(Continuation, OnlyTheFirstResumeCounts)
{
    Continuation<QString> continuation;
    EXPECT_TRUE(continuation.resume(QStringLiteral("first")));
    EXPECT_FALSE(continuation.resume(QStringLiteral("second")));
    EXPECT_FALSE(continuation.resumeThrowing(TimedOut()));
    EXPECT_EQ(continuation.task().await(), QStringLiteral("first"));
}

TEST(VirtualTime, SixSecondTimeOutFiresInVirtualTime)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    QElapsedTimer real;
    real.start();

    auto slow = Task<int>::run([] {
        this_task::sleep(60);
        return 1;
    });
    auto bounded = withDeadline(slow, 6.0);
    ASSERT_TRUE(clock.waitForTimers(2)); // the sleep and the deadline
    clock.advance(5.9);
    EXPECT_FALSE(bounded.isDone());
    clock.advance(0.1);
    EXPECT_THROW(bounded.await(), TimedOut);
    EXPECT_THROW(slow.await(), Cancelled); // the deadline cancelled the slow work
    EXPECT_LT(real.elapsed(), 1000);
}

TEST(VirtualTime, DeadlinePassesOnTheResultWhenInTime)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    auto quick = Task<int>::run([] {
        this_task::sleep(1);
        return 7;
    });
    auto bounded = withDeadline(quick, 6.0);
    ASSERT_TRUE(clock.waitForTimers(2));
    clock.advance(1);
    EXPECT_EQ(bounded.await(), 7);
    EXPECT_EQ(clock.pendingTimers(), 0); // the deadline timer was withdrawn
}

// Work that never finishes, even when cancelled, is let go once the deadline has answered.
TEST(VirtualTime, AnUnfinishedTaskPastItsDeadlineIsNotKeptAlive)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    {
        Continuation<int> never;
        never.task().then([held = std::move(held)](const Task<int>&) {});
        auto bounded = withDeadline(never.task(), 6.0);
        clock.advance(6.0);
        EXPECT_THROW(bounded.await(), TimedOut);
        EXPECT_TRUE(never.task().isCancelled());
    }
    EXPECT_TRUE(watch.expired());
}

TEST(Race, FirstSuccessWinsAndTheLoserIsCancelled)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    auto slow = Task<QString>::run([] {
        this_task::sleep(5);
        return QStringLiteral("slow");
    });
    auto fast = Task<QString>::run([] {
        this_task::sleep(1);
        return QStringLiteral("fast");
    });
    auto winner = race<QString>({slow, fast});
    ASSERT_TRUE(clock.waitForTimers(2));
    clock.advance(1);
    EXPECT_EQ(winner.await(), QStringLiteral("fast"));
    EXPECT_THROW(slow.await(), Cancelled);
}

TEST(Race, AFailureDoesNotWinAndAllFailingGivesTheLastError)
{
    auto failsFirst = Task<int>::failed(std::make_exception_ptr(std::runtime_error("first")));
    Continuation<int> later;
    auto winner = race<int>({failsFirst, later.task()});
    EXPECT_FALSE(winner.isDone());
    later.resume(3);
    EXPECT_EQ(winner.await(), 3);

    Continuation<int> a, b;
    auto lost = race<int>({a.task(), b.task()});
    a.resumeThrowing(std::runtime_error("a"));
    b.resumeThrowing(TimedOut());
    EXPECT_THROW(lost.await(), TimedOut);
}

TEST(TaskLocal, ValuesReachChildTasksOnlyInsideTheScope)
{
    static const TaskLocal<QString> local;
    EXPECT_FALSE(local.value());
    Task<std::optional<QString>> inner;
    const auto seen = local.withValue(QStringLiteral("scratch"), [&] {
        inner = Task<std::optional<QString>>::run([] {
            // A grandchild started from the child sees the value too.
            return Task<std::optional<QString>>::run([] { return local.value(); }).await();
        });
        return local.value();
    });
    EXPECT_EQ(seen, QStringLiteral("scratch"));
    EXPECT_EQ(inner.await(), QStringLiteral("scratch"));
    EXPECT_FALSE(local.value());
    auto outside = Task<std::optional<QString>>::run([] { return local.value(); });
    EXPECT_FALSE(outside.await());
}

TEST(TaskLocal, BindingEndsWhenTheBodyThrows)
{
    static const TaskLocal<int> local;
    EXPECT_THROW(local.withValue(1, []() -> int { throw std::runtime_error("x"); }), std::runtime_error);
    EXPECT_FALSE(local.value());
}

TEST(SerialQueue, RunsJobsInOrderOneAtATime)
{
    SerialQueue queue(QStringLiteral("test"));
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 100; ++i)
        queue.async([&, i] {
            if (++running > 1)
                overlapped = true;
            order.push_back(i);
            --running;
        });
    const auto size = queue.sync([&] { return order.size(); });
    EXPECT_EQ(size, 100u);
    EXPECT_FALSE(overlapped);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(queue.sync([&] { return queue.isCurrent(); }));
    EXPECT_FALSE(queue.isCurrent());
}

// Callers leave sync() as soon as their result is in, while the queue's thread is still
// finishing the job: the job must own what it touches then (ThreadSanitizer checks).
TEST(SerialQueue, SyncHandsEachCallerItsOwnResult)
{
    SerialQueue queue(QStringLiteral("sync"));
    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                if (queue.sync([t, i] { return t * 1000 + i; }) != t * 1000 + i)
                    ++wrong;
            }
        });
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(wrong, 0);
}

TEST(SerialQueue, DelayedJobsWaitForTheClockAndSkipADeadQueue)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    std::atomic<int> ran{0};
    {
        SerialQueue queue(QStringLiteral("delayed"));
        queue.asyncAfter(2, [&] { ++ran; });
        clock.advance(1.9);
        queue.sync([] {});
        EXPECT_EQ(ran, 0);
        clock.advance(0.1);
        queue.sync([] {});
        EXPECT_EQ(ran, 1);
        queue.asyncAfter(2, [&] { ++ran; });
    }
    clock.advance(5); // the queue is gone: nothing runs, nothing crashes
    EXPECT_EQ(ran, 1);
}

TEST(MainThread, PostedWorkRunsOnTheMainThread)
{
    std::atomic<bool> onMain{false};
    std::atomic<bool> ran{false};
    Task<void>::run([&] {
        MainThread::post([&] {
            onMain = MainThread::isCurrent();
            ran = true;
        });
    }).await();
    ASSERT_TRUE(test::waitUntil([&] { return ran.load(); }));
    EXPECT_TRUE(onMain);
}

// Calls run in the order posted and see what their poster wrote before posting them, in plain
// data (under ThreadSanitizer a hand-over it cannot see fails the run); a call whose event is
// removed is dropped with it, and a later one still runs.
TEST(MainThread, PostedCallsRunInOrderSeeTheirPostersWritesAndGoWithTheirEvents)
{
    QStringList seen;
    QString written;
    std::atomic<bool> posted{false};
    std::thread poster([&] {
        for (const char* word : {"first", "second", "third"}) {
            written = QString::fromLatin1(word);
            MainThread::post([&seen, copy = written] { seen << copy; });
        }
        posted = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return posted.load() && seen.size() == 3; }));
    poster.join();
    EXPECT_EQ(seen, QStringList({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));

    bool dropped = true;
    bool later = false;
    MainThread::post([&] { dropped = false; });
    QCoreApplication::removePostedEvents(nullptr);
    MainThread::post([&] { later = true; });
    ASSERT_TRUE(test::waitUntil([&] { return later; }));
    EXPECT_TRUE(dropped);
}

TEST(SerialQueue, AJobMayDestroyItsOwnQueue)
{
    auto* queue = new SerialQueue(QStringLiteral("self-destroying"));
    std::atomic<bool> done{false};
    std::atomic<bool> laterJobRan{false};
    Continuation<void> gate;
    queue->async([&, queue, gate] {
        gate.task().await();
        delete queue;
        done = true;
    });
    queue->async([&] { laterJobRan = true; }); // queued before the delete runs, dropped with the queue
    gate.resume();
    ASSERT_TRUE(test::waitUntil([&] { return done.load(); }));
    QThread::msleep(20);
    EXPECT_FALSE(laterJobRan);
}
