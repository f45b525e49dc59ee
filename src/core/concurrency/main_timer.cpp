#include "core/concurrency/main_timer.h"

#include "core/concurrency/clock.h"
#include "core/concurrency/main_thread.h"

#include <atomic>
#include <mutex>

namespace tovik {

struct MainTimer::State {
    std::function<void()> fn;
    double interval = 0; // 0 for a one-shot timer
    std::atomic<bool> cancelled = false;
    std::mutex mutex;
    Timer clockTimer;
};

void MainTimer::arm(const std::shared_ptr<State>& state, double seconds)
{
    std::weak_ptr<State> weak = state;
    const Timer timer = Clock::current().after(seconds, [weak] {
        MainThread::post([weak] {
            const auto state = weak.lock();
            if (!state || state->cancelled)
                return;
            if (state->interval > 0)
                arm(state, state->interval);
            else
                state->cancelled = true;
            auto fn = state->fn; // the call may invalidate the timer and drop its state
            fn();
        });
    });
    std::lock_guard lock(state->mutex);
    state->clockTimer = timer;
}

MainTimer MainTimer::once(double seconds, std::function<void()> fn)
{
    MainTimer timer;
    timer.m_state = std::make_shared<State>();
    timer.m_state->fn = std::move(fn);
    arm(timer.m_state, std::max(0.0, seconds));
    return timer;
}

void MainTimer::after(double seconds, std::function<void()> fn)
{
    Clock::current().after(std::max(0.0, seconds), [fn = std::move(fn)]() mutable {
        MainThread::post(std::move(fn));
    });
}

MainTimer MainTimer::repeating(double interval, std::function<void()> fn)
{
    MainTimer timer;
    timer.m_state = std::make_shared<State>();
    timer.m_state->fn = std::move(fn);
    timer.m_state->interval = interval;
    arm(timer.m_state, interval);
    return timer;
}

void MainTimer::invalidate()
{
    if (!m_state)
        return;
    m_state->cancelled = true;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->clockTimer.cancel();
    }
    m_state.reset();
}

bool MainTimer::isValid() const
{
    return m_state && !m_state->cancelled;
}

} // namespace tovik
