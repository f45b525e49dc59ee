#pragma once

#include "core/concurrency/task.h"

#include <functional>

namespace tovik {

// How the inserter waits on the main thread: it awaits after() (co_await onMain(...)), and
// other main-thread work (key events, clicks, a watch's timer, the clipboard's owner
// requests) runs meanwhile, never inside a paste. Tests swap in one on a virtual clock.
class Waiter {
public:
    virtual ~Waiter() = default;
    virtual double uptime() const = 0;
    // A task that ends once `seconds` have passed.
    virtual Task<void> after(double seconds) = 0;
    // Calls tick every period on the main thread until the returned function is called.
    virtual std::function<void()> repeat(double period, std::function<void()> tick) = 0;
};

// Waits on the clock of the concurrency kit.
class ClockWaiter final : public Waiter {
public:
    double uptime() const override;
    Task<void> after(double seconds) override;
    std::function<void()> repeat(double period, std::function<void()> tick) override;
};

} // namespace tovik
