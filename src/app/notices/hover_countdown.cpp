#include "app/notices/hover_countdown.h"

#include "core/concurrency/clock.h"

namespace tovik {

MainTimer hoverPausedCountdown(double duration, LifeToken alive, std::function<bool()> paused,
                               std::function<void(double share)> drain)
{
    auto last = std::make_shared<double>(Clock::current().uptime());
    return MainTimer::repeating(1.0 / 30, [last, duration, alive = std::move(alive), paused = std::move(paused),
                                           drain = std::move(drain)] {
        if (alive.expired())
            return;
        const double now = Clock::current().uptime();
        const double share = (now - *last) / duration;
        *last = now;
        if (!paused())
            drain(share);
    });
}

} // namespace tovik
