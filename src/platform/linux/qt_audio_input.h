#pragma once

#include "platform/audio/audio_input.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QThread>
#include <memory>
#include <mutex>

class QAudioSource;
class QMediaDevices;

namespace tovik {

// The microphone through Qt Multimedia (PulseAudio or PipeWire underneath): a QAudioSource
// in push mode on a thread of its own ("tovik.audio.input"), asking for float samples at
// the device's own rate and channel count.
class QtAudioInput final : public AudioInput {
public:
    QtAudioInput();
    ~QtAudioInput() override;

    bool isAuthorized() override { return true; } // desktop sessions grant the microphone to every program
    std::optional<QString> selectDevice(const std::optional<AudioInputDevice>& device) override;
    AudioHardwareFormat hardwareFormat() override;
    void setReceiver(Receiver receiver) override;
    void start() override;
    void stop() override;
    bool isRunning() const override;
    void setOnConfigurationChange(std::function<void()> onChange) override;

    class Sink;

private:
    // Runs fn on the input thread and waits for it.
    void onThread(const std::function<void()>& fn);

    QThread m_thread;
    QObject* m_context = nullptr; // lives on m_thread
    QMediaDevices* m_devices = nullptr;
    QAudioDevice m_device;
    QAudioFormat m_format;
    std::unique_ptr<QAudioSource> m_source;
    std::unique_ptr<Sink> m_sink;
    mutable std::mutex m_lock; // the receiver and the change callback
    std::shared_ptr<const Receiver> m_receiver;
    std::function<void()> m_onChange;
    bool m_running = false;
};

} // namespace tovik
