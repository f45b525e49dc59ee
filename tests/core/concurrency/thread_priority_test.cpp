#include "core/concurrency/task.h"
#include "core/concurrency/thread_priority.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace tovik;

namespace {

int niceOfThisThread()
{
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

const TaskLocal<int> kLocal;

} // namespace

TEST(OnLoweredThread, RunsLoweredElsewhereAndLeavesTheCallerAsItWas)
{
    const int before = niceOfThisThread();
    const auto caller = std::this_thread::get_id();
    std::thread::id ranOn;
    const int nice = onLoweredThread([&] {
        ranOn = std::this_thread::get_id();
        return niceOfThisThread();
    });
    EXPECT_NE(ranOn, caller);
    EXPECT_EQ(nice, 19);
    EXPECT_EQ(niceOfThisThread(), before);
}

TEST(OnLoweredThread, CarriesTheTasksCancellationValuesAndErrors)
{
    // The task's own cancellation and values reach the lowered part; its errors come back.
    auto task = Task<int>::run([] {
        return kLocal.withValue(7, [] {
            EXPECT_THROW(onLoweredThread([] { throw std::runtime_error("lowered"); }), std::runtime_error);
            while (!this_task::isCancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return onLoweredThread([] {
                EXPECT_THROW(this_task::checkCancellation(), Cancelled);
                return kLocal.value().value_or(-1);
            });
        });
    });
    task.cancel();
    EXPECT_EQ(task.await(), 7);
}
