#pragma once

#include "core/concurrency/clock.h"

namespace tovik {

// CLOCK_MONOTONIC for uptime, the system clock for wall time, and one timer thread.
class SystemClock final : public Clock {
public:
    static SystemClock& shared();

    double uptime() const override;
    QDateTime now() const override;
    Timer schedule(double at, std::function<void()> fn) override;

private:
    SystemClock() = default;
};

} // namespace tovik
