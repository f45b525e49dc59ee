#pragma once

#include <QDateTime>
#include <atomic>
#include <functional>
#include <memory>

namespace tovik {

// A scheduled call on a clock; cancel() stops it if it has not run yet.
class Timer {
public:
    Timer() = default;
    explicit Timer(std::shared_ptr<std::atomic<bool>> cancelled)
        : m_cancelled(std::move(cancelled))
    {
    }
    void cancel() const
    {
        if (m_cancelled)
            m_cancelled->store(true);
    }
    bool isValid() const { return m_cancelled != nullptr; }

private:
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};

// The one source of time. Every time-out, timer and time stamp reads it, so that
// tests can swap in a VirtualClock and run seconds of waiting in no time.
class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic seconds (the system uptime).
    virtual double uptime() const = 0;
    // Wall-clock time, UTC.
    virtual QDateTime now() const = 0;
    // Calls fn on a clock thread once uptime() reaches `at`.
    virtual Timer schedule(double at, std::function<void()> fn) = 0;

    Timer after(double seconds, std::function<void()> fn) { return schedule(uptime() + seconds, std::move(fn)); }

    // The clock in use: the system clock unless a test installed another.
    static Clock& current();
    static void setCurrent(Clock* clock);
};

// Installs a clock for the life of the guard.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_previous;
};

} // namespace tovik
