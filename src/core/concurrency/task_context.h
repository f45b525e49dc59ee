#pragma once

#include "core/concurrency/cancellation.h"

#include <map>
#include <memory>
#include <optional>

namespace tovik {

namespace detail {

using TaskLocalMap = std::map<const void*, std::shared_ptr<const void>>;

// What a running task carries: its cancellation and the task-local values bound
// around it. Worker threads install a task's context while they run it.
struct TaskContext {
    CancelToken token;
    std::shared_ptr<const TaskLocalMap> locals;
};

TaskContext& currentContext();

// Installs a context on this thread for the life of the guard.
class ContextScope {
public:
    explicit ContextScope(TaskContext context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    TaskContext m_saved;
};

} // namespace detail

// A value bound for the duration of a scope and seen by every task that scope starts
// (and the tasks they start), but by no other thread.
template <class T>
class TaskLocal {
public:
    // The value bound for the running task, or none.
    std::optional<T> value() const
    {
        const auto& locals = detail::currentContext().locals;
        if (!locals)
            return std::nullopt;
        auto found = locals->find(this);
        if (found == locals->end())
            return std::nullopt;
        return *static_cast<const T*>(found->second.get());
    }

    // Runs body with this local bound to value; the binding ends with the body, also on an exception.
    template <class Body>
    decltype(auto) withValue(T value, Body&& body) const
    {
        auto& context = detail::currentContext();
        auto next = std::make_shared<detail::TaskLocalMap>(context.locals ? *context.locals : detail::TaskLocalMap{});
        (*next)[this] = std::make_shared<const T>(std::move(value));
        struct Restore {
            detail::TaskContext& context;
            std::shared_ptr<const detail::TaskLocalMap> saved;
            ~Restore() { context.locals = std::move(saved); }
        } restore{context, context.locals};
        context.locals = std::move(next);
        return body();
    }
};

namespace this_task {

// The cancellation token of the running task (a token nobody cancels outside tasks).
CancelToken token();
bool isCancelled();
// Throws Cancelled when the running task has been cancelled.
void checkCancellation();
// Waits `seconds` on the current clock; throws Cancelled if the task is cancelled meanwhile.
void sleep(double seconds);

} // namespace this_task

} // namespace tovik
