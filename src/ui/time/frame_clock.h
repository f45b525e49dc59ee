#pragma once

#include <QObject>
#include <QTimer>

#include "ui/time/time_source.h"

namespace tovik {
class Clock;
}

namespace tovik::ui {

// Ticks once per display frame while something moves, and not at all otherwise:
// request() asks for the next tick; each tick reads the time source. A frame that took
// longer than the interval waits as long again before the next tick, so a slow machine
// keeps half its main thread for input, timers and assistive programs.
class FrameClock final : public QObject {
    Q_OBJECT
public:
    explicit FrameClock(const TimeSource* time, QObject* parent = nullptr);

    // `frameMs`: what the frame asking took to lay out and paint.
    void request(qint64 frameMs = 0);
    // A tick in `ms` milliseconds (or sooner, when one is due before), but no sooner than a
    // slow frame of `frameMs` lets the next come.
    void requestIn(qint64 ms, qint64 frameMs = 0);
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    double now() const { return m_time->now(); }
    void setInterval(int milliseconds) { m_interval = milliseconds; }
    // The wait before the next tick, after a frame that took `frameMs`.
    static int waitAfter(int intervalMs, qint64 frameMs);

Q_SIGNALS:
    void tick(double now);

private:
    const TimeSource* m_time;
    QTimer m_timer;
    int m_interval = 16;
};

// The core clock's uptime as the time of frames, so that a virtual clock drives
// animations in tests the same way it drives time-outs.
class CoreClockTimeSource final : public TimeSource {
public:
    explicit CoreClockTimeSource(const tovik::Clock& clock) : m_clock(clock) {}
    double now() const override;

private:
    const tovik::Clock& m_clock;
};

} // namespace tovik::ui
