#pragma once

#include "core/concurrency/clock.h"
#include "core/concurrency/task_context.h"
#include "core/concurrency/worker_pool.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace tovik {

template <class T>
class Continuation;

// The result of work that runs elsewhere. Any number of holders may await it, each
// getting the same value (or the same error); it can be cancelled, and callers may
// attach continuations that run when it completes.
template <class T>
class Task {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Stored> value;
        std::exception_ptr error;
        bool finished = false;
        // Called with the task that finishes: a continuation holding its own task would keep
        // an unfinished task (and what the continuation holds) alive for ever.
        std::vector<std::function<void(const Task&)>> continuations;
        CancelToken token;
    };

public:
    Task() = default;

    // Runs fn on a worker thread. The task inherits the task-local values bound where it is
    // started, and sees its own cancellation through this_task.
    template <class Fn>
    static Task run(Fn&& fn)
    {
        Task task(std::make_shared<State>());
        detail::TaskContext context{task.m_state->token, detail::currentContext().locals};
        detail::runOnWorker([task, context = std::move(context), fn = std::forward<Fn>(fn)]() mutable {
            detail::ContextScope scope(std::move(context));
            try {
                if constexpr (std::is_void_v<T>) {
                    fn();
                    task.complete(std::monostate{}, nullptr);
                } else {
                    task.complete(fn(), nullptr);
                }
            } catch (...) {
                task.complete(std::nullopt, std::current_exception());
            }
        });
        return task;
    }

    // A task that is already finished with value.
    template <class U = T>
        requires(!std::is_void_v<U>)
    static Task ready(U value)
    {
        Task task(std::make_shared<State>());
        task.complete(Stored(std::move(value)), nullptr);
        return task;
    }

    // A task that already failed with error.
    static Task failed(std::exception_ptr error)
    {
        Task task(std::make_shared<State>());
        task.complete(std::nullopt, std::move(error));
        return task;
    }

    bool isValid() const { return m_state != nullptr; }

    bool isDone() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->finished;
    }

    // Blocks until the task finishes; returns its value or rethrows its error.
    T await() const
    {
        std::unique_lock lock(m_state->mutex);
        m_state->done.wait(lock, [this] { return m_state->finished; });
        if (m_state->error)
            std::rethrow_exception(m_state->error);
        if constexpr (!std::is_void_v<T>)
            return *m_state->value;
    }

    // The error of a finished task, or null.
    std::exception_ptr error() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->error;
    }

    // Asks the work to stop; the work decides when (this_task::checkCancellation, onCancel).
    void cancel() const { m_state->token.cancel(); }
    bool isCancelled() const { return m_state->token.isCancelled(); }
    CancelToken token() const { return m_state->token; }

    // Calls fn with this task once it has finished: at once if it has, otherwise on the
    // thread that finishes it. fn must not block.
    void then(std::function<void(const Task&)> fn) const
    {
        std::unique_lock lock(m_state->mutex);
        if (!m_state->finished) {
            m_state->continuations.push_back(std::move(fn));
            return;
        }
        lock.unlock();
        fn(*this);
    }

private:
    friend class Continuation<T>;

    explicit Task(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }

    // Stores the outcome once; later outcomes are ignored. Returns whether this one was kept.
    bool complete(std::optional<Stored> value, std::exception_ptr error) const
    {
        std::vector<std::function<void(const Task&)>> continuations;
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->finished)
                return false;
            m_state->finished = true;
            m_state->value = std::move(value);
            m_state->error = std::move(error);
            continuations.swap(m_state->continuations);
        }
        m_state->done.notify_all();
        for (auto& fn : continuations)
            fn(*this);
        return true;
    }

    std::shared_ptr<State> m_state;
};

// A one-shot continuation: the first resume wins and finishes its task; every later
// resume is ignored and reports false.
template <class T>
class Continuation {
public:
    Continuation()
        : m_task(std::make_shared<typename Task<T>::State>())
    {
    }

    Task<T> task() const { return m_task; }

    template <class U = T>
        requires(!std::is_void_v<U>)
    bool resume(U value) const
    {
        return m_task.complete(std::move(value), nullptr);
    }

    template <class U = T>
        requires std::is_void_v<U>
    bool resume() const
    {
        return m_task.complete(std::monostate{}, nullptr);
    }

    bool resumeThrowing(std::exception_ptr error) const { return m_task.complete(std::nullopt, std::move(error)); }

    template <class E>
    bool resumeThrowing(E error) const
    {
        return resumeThrowing(std::make_exception_ptr(std::move(error)));
    }

    // Finishes with the outcome of another task.
    bool resumeWith(const Task<T>& other) const
    {
        if (auto error = other.error())
            return resumeThrowing(error);
        if constexpr (std::is_void_v<T>)
            return resume();
        else
            return resume(other.await());
    }

    bool isResumed() const { return m_task.isDone(); }

private:
    Task<T> m_task;
};

namespace detail {

// Cancelling outer runs fn until outer has finished. fn holds the inner tasks and their
// continuations hold outer, so the handler is dropped when outer finishes: an inner task
// that never finishes would otherwise keep both alive for ever.
template <class T, class Fn>
void cancelsUntilDone(const Task<T>& outer, Fn fn)
{
    const CancelToken token = outer.token();
    const auto handler = token.onCancel(std::move(fn));
    outer.then([token, handler](const Task<T>&) { token.removeHandler(handler); });
}

} // namespace detail

// The first task to succeed wins and the others are cancelled. When every task fails,
// the race fails with the error of the last one to fail. Cancelling the race cancels all.
template <class T>
Task<T> race(std::vector<Task<T>> tasks)
{
    Continuation<T> winner;
    if (tasks.empty()) {
        winner.resumeThrowing(Cancelled());
        return winner.task();
    }
    auto failures = std::make_shared<std::atomic<std::size_t>>(0);
    auto cancelAll = [tasks] {
        for (const auto& task : tasks)
            task.cancel();
    };
    detail::cancelsUntilDone(winner.task(), cancelAll);
    for (const auto& task : tasks) {
        task.then([winner, failures, count = tasks.size(), cancelAll](const Task<T>& done) {
            if (!done.error()) {
                if (winner.resumeWith(done))
                    cancelAll();
            } else if (++*failures == count) {
                winner.resumeWith(done);
            }
        });
    }
    return winner.task();
}

// The task's outcome, or TimedOut when `seconds` pass first on the clock; the task is
// then cancelled. Cancelling the result cancels the task.
template <class T>
Task<T> withDeadline(Task<T> task, double seconds, Clock& clock = Clock::current())
{
    Continuation<T> result;
    const Timer timer = clock.after(seconds, [result, task] {
        if (result.resumeThrowing(TimedOut()))
            task.cancel();
    });
    detail::cancelsUntilDone(result.task(), [task] { task.cancel(); });
    task.then([result, timer](const Task<T>& done) {
        timer.cancel();
        result.resumeWith(done);
    });
    return result.task();
}

} // namespace tovik
