#pragma once

#include <QElapsedTimer>

namespace tovik::ui {

// Where the kit reads the time of a frame, in seconds. Hosts use the monotonic
// clock; tests and renders use a manual one they set and advance themselves.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual double now() const = 0;
};

class SteadyTimeSource final : public TimeSource {
public:
    SteadyTimeSource() { m_timer.start(); }
    double now() const override { return double(m_timer.nsecsElapsed()) / 1e9; }

private:
    QElapsedTimer m_timer;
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
