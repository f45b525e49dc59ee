#include "core/concurrency/cancellation.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace tovik {

struct CancelToken::State {
    std::mutex mutex;
    std::condition_variable handlerDone;
    bool cancelled = false;
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, std::function<void()>> handlers;
    // The handler cancel() is running now (0: none) and the thread running it.
    std::uint64_t running = 0;
    std::thread::id runner;
};

CancelToken::CancelToken()
    : m_state(std::make_shared<State>())
{
}

bool CancelToken::isCancelled() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->cancelled;
}

void CancelToken::cancel() const
{
    // Handlers are taken one at a time, so that one removed meanwhile never runs and
    // removeHandler() can wait for the one that is running.
    std::unique_lock lock(m_state->mutex);
    if (m_state->cancelled)
        return;
    m_state->cancelled = true;
    while (!m_state->handlers.empty()) {
        auto first = m_state->handlers.begin();
        std::function<void()> fn = std::move(first->second);
        m_state->running = first->first;
        m_state->runner = std::this_thread::get_id();
        m_state->handlers.erase(first);
        lock.unlock();
        fn();
        fn = nullptr; // what it captured goes before removeHandler() may return
        lock.lock();
        m_state->running = 0;
        m_state->handlerDone.notify_all();
    }
}

std::uint64_t CancelToken::onCancel(std::function<void()> fn) const
{
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->cancelled) {
            const auto id = m_state->nextId++;
            m_state->handlers.emplace(id, std::move(fn));
            return id;
        }
    }
    fn();
    return 0;
}

void CancelToken::removeHandler(std::uint64_t id) const
{
    if (id == 0) // ran at once in onCancel()
        return;
    std::unique_lock lock(m_state->mutex);
    if (m_state->handlers.erase(id) != 0)
        return;
    // Running on another thread: its owner may die as soon as this returns. A handler
    // that removes itself does not wait for itself.
    m_state->handlerDone.wait(lock, [&] {
        return m_state->running != id || m_state->runner == std::this_thread::get_id();
    });
}

} // namespace tovik
