#pragma once

#include <functional>

namespace tovik {

// How the inserter waits on the main thread: a sleep suspends the caller while other
// main-thread work (a paste, a watch's timer, the clipboard's owner requests) goes on.
// Tests swap in one that moves a virtual clock instead.
class Waiter {
public:
    virtual ~Waiter() = default;
    virtual double uptime() const = 0;
    virtual void sleep(double seconds) = 0;
    // Calls tick every period on the main thread until the returned function is called.
    virtual std::function<void()> repeat(double period, std::function<void()> tick) = 0;
};

// Waits in a nested event loop; time from the clock of the concurrency kit.
class EventLoopWaiter final : public Waiter {
public:
    double uptime() const override;
    void sleep(double seconds) override;
    std::function<void()> repeat(double period, std::function<void()> tick) override;
};

} // namespace tovik
