#include "core/concurrency/main_thread.h"
#include "core/concurrency/serial_queue.h"
#include "core/log/log.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace tovik;

TEST(SerialQueueFailures, AJobThatThrowsIsLoggedAndTheQueueGoesOn)
{
    std::mutex lock;
    QStringList errors;
    Log::setOnError([&](const QString& text) {
        std::lock_guard guard(lock);
        errors.append(text);
    });
    {
        SerialQueue queue(QStringLiteral("test.throwing"));
        queue.async([] { throw std::runtime_error("disk on fire"); });
        EXPECT_EQ(queue.sync([] { return 5; }), 5) << "the next job still runs";
    }
    Log::setOnError({});
    std::lock_guard guard(lock);
    EXPECT_EQ(errors, QStringList{QStringLiteral("test.throwing: a job failed: disk on fire")});
}

TEST(MainThreadRule, HoldsOnTheMainThreadAndEndsTheTestProgramElsewhere)
{
    MainThread::assertCurrent("here"); // the test's thread is the application's
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { MainThread::assertCurrent("Inserter::insert"); }).join(),
                 "Thread rule broken: Inserter::insert runs on the main thread only");
}
