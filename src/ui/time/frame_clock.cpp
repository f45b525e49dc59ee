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
    if (!m_timer.isActive())
        m_timer.start(waitAfter(m_interval, frameMs));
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
