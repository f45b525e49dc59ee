#include "app/pipeline/mic_level_monitor.h"

#include <QCoreApplication>
#include <QPointer>

#include "app/pipeline/level_tap.h"
#include "platform/audio/audio_devices.h"
#include "platform/linux/pulse_audio_input.h"
#include "core/concurrency/main_thread.h"

namespace tovik::design {

MicLevelMonitor::Engine MicLevelMonitor::systemEngine()
{
    return {
        [] { return std::shared_ptr<AudioInput>(std::make_shared<PulseAudioInput>()); },
        [] { return true; }, // desktop sessions grant the microphone to every program
        [] { return QCoreApplication::arguments().contains(QStringLiteral("--click-test")); },
    };
}

MicLevelMonitor::MicLevelMonitor(Engine engine, QObject* parent)
    : QObject(parent), m_engine(std::move(engine)), m_allowed(m_engine.authorized())
{
}

MicLevelMonitor::~MicLevelMonitor() = default;

void MicLevelMonitor::setLevel(float level)
{
    if (level == m_level)
        return;
    m_level = level;
    Q_EMIT changed();
}

void MicLevelMonitor::listen(const std::optional<QString>& uid, bool preferBuiltIn, std::optional<float> shown)
{
    if (shown) {
        m_allowed = true;
        m_level = *shown;
        Q_EMIT changed();
        return;
    }
    m_allowed = m_engine.authorized();
    Q_EMIT changed();
    if (!m_allowed || m_engine.clickTest())
        return;
    const std::optional<AudioInputDevice> chosen = AudioDevices::preferred(uid, preferBuiltIn);
    const QString key = chosen ? chosen->uid : QStringLiteral("default");
    if (m_device == key && m_tap)
        return;
    stop();
    m_device = key;
    auto tap = std::make_shared<LevelTap>(m_engine.make());
    QPointer<MicLevelMonitor> self(this);
    const LevelTap* identity = tap.get();
    tap->setOnLevel([self, identity](float v) {
        MainThread::post([self, identity, v] {
            if (self)
                self->receive(identity, v);
        });
    });
    m_tap = tap;
    tap->start(chosen);
}

void MicLevelMonitor::receive(const LevelTap* from, float value)
{
    // Values of a tap that was replaced or stopped are dropped.
    if (!m_tap || m_tap.get() != from)
        return;
    setLevel(value > m_level ? value : value * 0.18f + m_level * 0.82f);
}

void MicLevelMonitor::stop()
{
    if (m_tap)
        m_tap->stop();
    m_tap.reset();
    m_device.reset();
    setLevel(0);
}

} // namespace tovik::design
