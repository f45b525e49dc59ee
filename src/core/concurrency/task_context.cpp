#include "core/concurrency/task_context.h"

#include "core/concurrency/clock.h"

#include <condition_variable>
#include <mutex>

namespace tovik {

namespace detail {

TaskContext& currentContext()
{
    thread_local TaskContext context;
    return context;
}

ContextScope::ContextScope(TaskContext context)
    : m_saved(std::exchange(currentContext(), std::move(context)))
{
}

ContextScope::~ContextScope()
{
    currentContext() = std::move(m_saved);
}

} // namespace detail

namespace this_task {

CancelToken token()
{
    return detail::currentContext().token;
}

bool isCancelled()
{
    return detail::currentContext().token.isCancelled();
}

void checkCancellation()
{
    if (isCancelled())
        throw Cancelled();
}

void sleep(double seconds)
{
    struct Wait {
        std::mutex mutex;
        std::condition_variable done;
        bool fired = false;
    };
    auto wait = std::make_shared<Wait>();
    auto wake = [wait] {
        {
            std::lock_guard lock(wait->mutex);
            wait->fired = true;
        }
        wait->done.notify_all();
    };
    const CancelToken cancel = token();
    const Timer timer = Clock::current().after(seconds, wake);
    const auto handler = cancel.onCancel(wake);
    {
        std::unique_lock lock(wait->mutex);
        wait->done.wait(lock, [&] { return wait->fired; });
    }
    timer.cancel();
    cancel.removeHandler(handler);
    checkCancellation();
}

} // namespace this_task

} // namespace tovik
