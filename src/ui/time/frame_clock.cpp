#include "ui/time/frame_clock.h"

#include "core/concurrency/clock.h"

#include <algorithm>

namespace tovik::ui {

FrameClock::FrameClock(const TimeSource* time, QObject* parent)
    : QObject(parent)
    , m_time(time)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Q_EMIT tick(m_time->now()); });
}

int FrameClock::waitAfter(int intervalMs, qint64 frameMs)
{
    // Never slower than ten frames a second: a moving view still moves.
    constexpr qint64 slowest = 100;
    return int(std::clamp<qint64>(frameMs, intervalMs, std::max<qint64>(intervalMs, slowest)));
}

void FrameClock::request(qint64 frameMs)
{
    // A tick waiting for a later step comes sooner for what moves now.
    const int wait = waitAfter(m_interval, frameMs);
    if (!m_timer.isActive() || m_timer.remainingTime() > wait)
        m_timer.start(wait);
}

void FrameClock::requestIn(qint64 ms, qint64 frameMs)
{
    const qint64 paced = frameMs > m_interval ? waitAfter(m_interval, frameMs) : 0;
    const int wait = int(std::clamp<qint64>(std::max(ms, paced), 0, 24 * 3600 * 1000));
    if (!m_timer.isActive() || m_timer.remainingTime() > wait)
        m_timer.start(wait);
}

void FrameClock::stop()
{
    m_timer.stop();
}

double CoreClockTimeSource::now() const
{
    return m_clock.uptime();
}

} // namespace tovik::ui
