#include "core/concurrency/cancellation.h"

#include <map>
#include <mutex>
#include <vector>

namespace tovik {

struct CancelToken::State {
    std::mutex mutex;
    bool cancelled = false;
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, std::function<void()>> handlers;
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
    std::map<std::uint64_t, std::function<void()>> handlers;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->cancelled)
            return;
        m_state->cancelled = true;
        handlers.swap(m_state->handlers);
    }
    for (auto& [id, fn] : handlers)
        fn();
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
    std::lock_guard lock(m_state->mutex);
    m_state->handlers.erase(id);
}

} // namespace tovik
