#include <gtest/gtest.h>

#include <thread>

#include "ui/host/view_host.h"
#include "ui/view/runtime.h"

using namespace tovik::ui;

// The view kit's state and hosts belong to the main thread: touching them from another
// ends a test program with the rule's message instead of racing the painter.
TEST(ThreadRule, TheRuntimeAndTheHostRefuseOtherThreads)
{
    Runtime runtime;
    runtime.invalidate(); // the test's thread is the application's
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([&runtime] { runtime.invalidate(); }).join(),
                 "Thread rule broken: Runtime::invalidate runs on the main thread only");
    ViewHost host([] { return View(); });
    EXPECT_DEATH(std::thread([&host] { host.invalidate(); }).join(),
                 "Thread rule broken: ViewHost::invalidate runs on the main thread only");
}
