#include "core/concurrency/virtual_clock.h"

namespace tovik {

VirtualClock::VirtualClock(double uptime, QDateTime wall)
    : m_uptime(uptime)
    , m_wallAtStart(std::move(wall))
    , m_uptimeAtStart(uptime)
{
}

double VirtualClock::uptime() const
{
    std::lock_guard lock(m_mutex);
    return m_uptime;
}

QDateTime VirtualClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_wallAtStart.addMSecs(qint64((m_uptime - m_uptimeAtStart) * 1000.0));
}

void VirtualClock::setNow(const QDateTime& wall)
{
    std::lock_guard lock(m_mutex);
    m_wallAtStart = wall;
    m_uptimeAtStart = m_uptime;
}

Timer VirtualClock::schedule(double at, std::function<void()> fn)
{
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    {
        std::lock_guard lock(m_mutex);
        m_timers.emplace(at, Entry{std::move(fn), cancelled});
    }
    m_changed.notify_all();
    return Timer(cancelled);
}

void VirtualClock::advance(double seconds)
{
    std::unique_lock lock(m_mutex);
    const double target = m_uptime + seconds;
    for (;;) {
        auto first = m_timers.begin();
        if (first == m_timers.end() || first->first > target)
            break;
        m_uptime = std::max(m_uptime, first->first);
        Entry entry = std::move(first->second);
        m_timers.erase(first);
        lock.unlock();
        if (!entry.cancelled->load())
            entry.fn();
        lock.lock();
    }
    m_uptime = std::max(m_uptime, target);
    lock.unlock();
    m_changed.notify_all();
}

int VirtualClock::pendingTimers() const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const auto& [at, entry] : m_timers)
        count += entry.cancelled->load() ? 0 : 1;
    return count;
}

std::optional<double> VirtualClock::nextDue() const
{
    std::lock_guard lock(m_mutex);
    for (const auto& [at, entry] : m_timers) {
        if (!entry.cancelled->load())
            return at;
    }
    return std::nullopt;
}

bool VirtualClock::waitForTimers(int count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] {
        int pending = 0;
        for (const auto& [at, entry] : m_timers)
            pending += entry.cancelled->load() ? 0 : 1;
        return pending >= count;
    });
}

} // namespace tovik
