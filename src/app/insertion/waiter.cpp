#include "app/insertion/waiter.h"

#include "core/concurrency/main_timer.h"
#include "core/concurrency/clock.h"

#include <algorithm>
#include <memory>

namespace tovik {

double ClockWaiter::uptime() const
{
    return Clock::current().uptime();
}

Task<void> ClockWaiter::after(double seconds)
{
    const Continuation<void> passed;
    Clock::current().after(std::max(0.0, seconds), [passed] { passed.resume(); });
    return passed.task();
}

std::function<void()> ClockWaiter::repeat(double period, std::function<void()> tick)
{
    // On the current clock like every other wait here; the returned stop holds it, so a
    // dropped stop ends the ticks too.
    auto timer = std::make_shared<MainTimer>(MainTimer::repeating(period, std::move(tick)));
    return [timer] { timer->invalidate(); };
}

} // namespace tovik
