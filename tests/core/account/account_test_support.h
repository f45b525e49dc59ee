#pragma once

#include "core/concurrency/task.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>

namespace tovik::test {

// Waits (running the event loop, for work that hops to the main thread) until the task ends,
// then returns its value or rethrows its error.
template <class T>
T finish(const Task<T>& task)
{
    EXPECT_TRUE(waitUntil([&] { return task.isDone(); }, std::chrono::seconds(20)));
    return task.await();
}

// The description of what the task failed with; empty when it succeeded.
template <class T>
QString failure(const Task<T>& task)
{
    try {
        finish(task);
    } catch (const Error& error) {
        return error.description();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace tovik::test
