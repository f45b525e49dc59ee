#include "ui/time/frame_clock.h"

#include "core/concurrency/clock.h"

namespace tovik::ui {

FrameClock::FrameClock(const TimeSource* time, QObject* parent)
    : QObject(parent)
    , m_time(time)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(16);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Q_EMIT tick(m_time->now()); });
}

void FrameClock::request()
{
    if (!m_timer.isActive())
        m_timer.start();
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
