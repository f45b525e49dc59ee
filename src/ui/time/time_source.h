#pragma once

#include "core/concurrency/clock.h"

namespace tovik::ui {

// Where the kit reads the time of a frame, in seconds. Hosts use the program's one clock
// (uptime, so a test's virtual clock moves their animations too); renders use a manual one
// they set and advance themselves.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual double now() const = 0;
};

// Seconds since it was made; a clock swapped in or out (a test's) goes on from the last
// reading instead of jumping.
class SteadyTimeSource final : public TimeSource {
public:
    SteadyTimeSource()
        : m_clock(&Clock::current())
        , m_offset(-m_clock->uptime())
    {
    }
    double now() const override
    {
        Clock& clock = Clock::current();
        if (&clock != m_clock) {
            m_clock = &clock;
            m_offset = m_last - clock.uptime();
        }
        m_last = clock.uptime() + m_offset;
        return m_last;
    }

private:
    mutable Clock* m_clock;
    mutable double m_offset;
    mutable double m_last = 0;
};

class ManualTimeSource final : public TimeSource {
public:
    explicit ManualTimeSource(double start = 0) : m_now(start) {}
    double now() const override { return m_now; }
    void set(double t) { m_now = t; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now;
};

} // namespace tovik::ui
