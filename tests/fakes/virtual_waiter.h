#pragma once

#include "app/insertion/waiter.h"
#include "core/concurrency/virtual_clock.h"

#include <QList>
#include <functional>
#include <memory>

namespace tovik::fakes {

// The inserter's waits on a virtual clock, which the test moves (firing what falls due on
// the way: scripted writes of other programs, the watch's timer). For app tests only (the
// waiter belongs to the application library).
class VirtualWaiter final : public Waiter {
public:
    explicit VirtualWaiter(VirtualClock& clock)
        : m_clock(clock)
    {
    }
    double uptime() const override { return m_clock.uptime(); }
    // Ends when the test moves the clock past it.
    Task<void> after(double seconds) override
    {
        const Continuation<void> passed;
        m_clock.after(seconds, [passed] { passed.resume(); });
        return passed.task();
    }
    std::function<void()> repeat(double period, std::function<void()> tick) override
    {
        auto stopped = std::make_shared<bool>(false);
        auto step = std::make_shared<std::function<void()>>();
        *step = [this, period, tick, stopped, weak = std::weak_ptr<std::function<void()>>(step)] {
            if (*stopped)
                return;
            tick();
            if (const auto next = weak.lock(); next && !*stopped)
                m_clock.after(period, [next] { (*next)(); });
        };
        m_steps.append(step);
        m_clock.after(period, [step] { (*step)(); });
        return [stopped] { *stopped = true; };
    }

private:
    VirtualClock& m_clock;
    QList<std::shared_ptr<std::function<void()>>> m_steps;
};

} // namespace tovik::fakes
