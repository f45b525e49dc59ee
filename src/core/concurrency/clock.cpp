#include "core/concurrency/clock.h"

#include "core/concurrency/system_clock.h"

#include <atomic>

namespace tovik {

namespace {
std::atomic<Clock*> g_current{nullptr};
}

Clock& Clock::current()
{
    Clock* clock = g_current.load();
    return clock ? *clock : SystemClock::shared();
}

void Clock::setCurrent(Clock* clock)
{
    g_current.store(clock);
}

ScopedClock::ScopedClock(Clock& clock)
    : m_previous(g_current.load())
{
    Clock::setCurrent(&clock);
}

ScopedClock::~ScopedClock()
{
    Clock::setCurrent(m_previous);
}

} // namespace tovik
