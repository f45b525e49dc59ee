#include "app/onboarding/mic_watch.h"

#include "app/pipeline/mic_level_monitor.h"

#include <QMediaDevices>
#include <QTimer>

namespace tovik {

MicWatch::MicWatch(std::function<QList<AudioInputDevice>()> devices, std::optional<float> level)
    : m_source(devices ? std::move(devices) : std::function<QList<AudioInputDevice>()>(&AudioDevices::inputs))
    , m_shownLevel(level)
    , m_devices(m_source())
{
}

MicWatch::~MicWatch() = default;

float MicWatch::level() const
{
    if (m_shownLevel)
        return *m_shownLevel;
    return m_meter ? m_meter->level() : 0.0f;
}

bool MicWatch::allowed() const
{
    if (m_shownLevel)
        return true;
    return m_meter ? m_meter->allowed() : true;
}

void MicWatch::start(const std::optional<QString>& uid, bool preferBuiltIn)
{
    m_started = true;
    refresh();
    // Qt's device-change signal does not come from the sound server here (a microphone
    // plugged in never announces itself), so the list is read again while a screen shows it.
    if (!m_poll) {
        m_poll = std::make_unique<QTimer>();
        m_poll->setInterval(kPollInterval);
        connect(m_poll.get(), &QTimer::timeout, this, &MicWatch::refresh);
    }
    m_poll->start();
    if (!m_shownLevel) {
        if (!m_meter) {
            m_meter = std::make_unique<design::MicLevelMonitor>();
            connect(m_meter.get(), &design::MicLevelMonitor::changed, this, &MicWatch::changed);
        }
        m_meter->listen(uid, preferBuiltIn);
        if (!m_media) {
            m_media = std::make_unique<QMediaDevices>();
            connect(m_media.get(), &QMediaDevices::audioInputsChanged, this, &MicWatch::refresh);
        }
    }
    Q_EMIT changed();
}

void MicWatch::stop()
{
    m_started = false;
    if (m_poll)
        m_poll->stop();
    if (m_meter)
        m_meter->stop();
    m_media.reset();
}

void MicWatch::refresh()
{
    QList<AudioInputDevice> now = m_source();
    if (now == m_devices)
        return;
    m_devices = std::move(now);
    Q_EMIT changed();
}

QList<AudioInputDevice> MicWatch::rows(const QList<AudioInputDevice>& devices)
{
    QList<AudioInputDevice> list;
    for (const AudioInputDevice& d : devices)
        if (d.isBuiltIn)
            list.append(d);
    for (const AudioInputDevice& d : devices)
        if (!d.isBuiltIn)
            list.append(d);
    return list;
}

} // namespace tovik
