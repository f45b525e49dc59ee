#pragma once

#include "core/concurrency/clock.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

namespace tovik {

// A clock that moves only when a test tells it to. Timers fire, in time order, on the
// thread that calls advance().
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double uptime = 1000.0,
                          QDateTime wall = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));

    double uptime() const override;
    QDateTime now() const override;
    Timer schedule(double at, std::function<void()> fn) override;

    // Moves time forward by `seconds`, firing every timer that falls due on the way.
    void advance(double seconds);
    // Sets the wall clock without moving uptime.
    void setNow(const QDateTime& wall);
    // Timers waiting to fire (cancelled ones are not counted).
    int pendingTimers() const;
    // When the first timer waiting to fire falls due, or none.
    std::optional<double> nextDue() const;
    // Waits in real time until at least `count` timers are pending: other threads
    // schedule theirs asynchronously, and a test must not advance past them too early.
    bool waitForTimers(int count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

private:
    struct Entry {
        std::function<void()> fn;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    double m_uptime;
    QDateTime m_wallAtStart;
    double m_uptimeAtStart;
    std::multimap<double, Entry> m_timers;
};

} // namespace tovik
