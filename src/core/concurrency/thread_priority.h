#pragma once

#include "core/concurrency/task_context.h"

#include <exception>
#include <optional>
#include <thread>
#include <type_traits>
#include <variant>

namespace tovik {

// Lowers the calling thread to the least share of a core its class gives (a nice value of
// 19): for work done ahead of need, which should take little from the threads drawing
// frames. Not the idle class: a thread there can wait without end behind busy cores while it
// holds a lock a frame's thread wants (the font database's, an allocator's). Says whether the
// system allowed it.
bool lowerCurrentThreadPriority();

// Runs fn on a thread of its own, lowered as above, and waits for it: for the long rest of a
// task whose first part is wanted at once (a pooled thread once lowered would stay so for
// the tasks after it). fn sees the calling task's cancellation and task-local values; what
// it throws is thrown here.
template <class Fn>
std::invoke_result_t<Fn&> onLoweredThread(Fn&& fn)
{
    using Result = std::invoke_result_t<Fn&>;
    std::optional<std::conditional_t<std::is_void_v<Result>, std::monostate, Result>> result;
    std::exception_ptr error;
    std::thread([&fn, &result, &error, context = detail::currentContext()] {
        const detail::ContextScope scope(context);
        lowerCurrentThreadPriority();
        try {
            if constexpr (std::is_void_v<Result>) {
                fn();
                result.emplace();
            } else {
                result.emplace(fn());
            }
        } catch (...) {
            error = std::current_exception();
        }
    }).join();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<Result>)
        return std::move(*result);
}

} // namespace tovik
