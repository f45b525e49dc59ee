#pragma once

#include "platform/audio/audio_devices.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QMediaDevices;
class QTimer;

namespace tovik {

namespace design {
class MicLevelMonitor;
}

// The microphone screens' live state: the input devices, followed as they are plugged in
// or out while a screen is up, and a level meter on the chosen one. Main thread only.
class MicWatch final : public QObject {
    Q_OBJECT
public:
    // `devices` lists the inputs (the sound server's by default); `level` stands in for the
    // live meter (renders), and then no microphone is opened.
    explicit MicWatch(std::function<QList<AudioInputDevice>()> devices = {}, std::optional<float> level = std::nullopt);
    ~MicWatch() override;

    const QList<AudioInputDevice>& devices() const { return m_devices; }
    float level() const;
    bool allowed() const;

    // Reads the devices and starts the meter on the saved one (or the built-in one).
    void start(const std::optional<QString>& uid, bool preferBuiltIn);
    void stop();
    bool isStarted() const { return m_started; }
    // Reads the device list again (the sound server announced a change).
    void refresh();

    // How often the device list is read again while started.
    static constexpr int kPollInterval = 1000;

    // Built-in inputs first, each group in the server's order.
    static QList<AudioInputDevice> rows(const QList<AudioInputDevice>& devices);

Q_SIGNALS:
    void changed();

private:
    std::function<QList<AudioInputDevice>()> m_source;
    std::optional<float> m_shownLevel;
    QList<AudioInputDevice> m_devices;
    std::unique_ptr<design::MicLevelMonitor> m_meter;
    std::unique_ptr<QMediaDevices> m_media;
    std::unique_ptr<QTimer> m_poll;
    bool m_started = false;
};

} // namespace tovik
