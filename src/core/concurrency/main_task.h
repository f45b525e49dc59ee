#pragma once

#include "core/concurrency/clock.h"
#include "core/concurrency/life.h"
#include "core/concurrency/main_thread.h"
#include "core/concurrency/task.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace tovik {

// Work of the main thread that waits without blocking it: a coroutine started on the main
// thread whose every co_await resumes on the main thread, like a task of the main actor.
// Detached: it runs to its end by itself. An awaiter given the owner's life token drops
// the rest of the work (destroying the frame) when the owner is gone by then.
//
// Await named awaiters only (auto waiting = onMain(task, life); co_await waiting;): GCC 12
// destroys temporaries of a co_await expression twice, which releases what they share.
struct MainTask {
    struct promise_type {
        MainTask get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
};

// The one owner of a suspended coroutine frame while it waits: whatever will resume it
// (a timer, a task's continuation, a posted call) holds this, and a frame whose last holder
// is dropped without resuming it (a timer that never fires, a task that never ends) is
// destroyed, on the main thread.
class SuspendedFrame {
public:
    explicit SuspendedFrame(std::coroutine_handle<> frame)
        : m_frame(frame)
    {
    }
    ~SuspendedFrame();
    SuspendedFrame(const SuspendedFrame&) = delete;
    SuspendedFrame& operator=(const SuspendedFrame&) = delete;

    // Main thread only.
    void resume();

private:
    std::coroutine_handle<> m_frame;
};

using FramePtr = std::shared_ptr<SuspendedFrame>;

namespace detail {
// Resumes the frame on the main thread, or destroys it when the guarded owner is gone.
void resumeOnMain(FramePtr frame, LifeToken life, bool guarded);
} // namespace detail

// While suspended the awaiter lets go of its task: the task's continuation owns the frame,
// and a frame holding the task back would keep an unfinished task and itself alive.
template <class T>
struct TaskAwaiter {
    Task<T> task;
    LifeToken life;
    bool guarded = false;

    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        const Task<T> waiting = std::exchange(task, Task<T>());
        waiting.then([this, frame = std::make_shared<SuspendedFrame>(h), life = life, guarded = guarded](const Task<T>& done) {
            task = done; // the frame is suspended and alive while its holder runs
            detail::resumeOnMain(frame, life, guarded);
        });
    }
    T await_resume() const { return task.await(); }
};

// co_await onMain(task): the task's value (or its error, rethrown) back on the main thread.
template <class T>
TaskAwaiter<T> onMain(Task<T> task)
{
    return {std::move(task), {}, false};
}
template <class T>
TaskAwaiter<T> onMain(Task<T> task, LifeToken life)
{
    return {std::move(task), std::move(life), true};
}

// The callback form, for code that cannot be a coroutine: done runs on the main thread with
// the finished task (read it with await(), which rethrows its error).
template <class T>
void onMain(const Task<T>& task, std::function<void(const Task<T>&)> done)
{
    task.then([done = std::move(done)](const Task<T>& finished) { MainThread::post([done, finished] { done(finished); }); });
}

struct DelayAwaiter {
    double seconds;
    LifeToken life;
    bool guarded = false;

    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        Clock::current().after(seconds, [frame = std::make_shared<SuspendedFrame>(h), life = life, guarded = guarded] {
            detail::resumeOnMain(frame, life, guarded);
        });
    }
    void await_resume() const {}
};

// co_await sleepOnMain(seconds, life): waits on the current clock without blocking.
inline DelayAwaiter sleepOnMain(double seconds, LifeToken life)
{
    return {seconds, std::move(life), true};
}

} // namespace tovik
