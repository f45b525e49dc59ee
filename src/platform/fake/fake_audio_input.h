#pragma once

#include "platform/audio/audio_input.h"

#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace tovik {

// A microphone for tests and benchmarks: the test sets its format and hands it recorded
// samples (interleaved), which it delivers to the receiver at once or paced like real time.
class FakeAudioInput final : public AudioInput {
public:
    ~FakeAudioInput() override;

    bool isAuthorized() override { return m_authorized; }
    std::optional<QString> selectDevice(const std::optional<AudioInputDevice>& device) override;
    AudioHardwareFormat hardwareFormat() override;
    void setReceiver(Receiver receiver) override;
    void start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    void setOnConfigurationChange(std::function<void()> onChange) override;

    void setAuthorized(bool authorized) { m_authorized = authorized; }
    void setFormat(AudioHardwareFormat format);
    // The next start fails with this text (none: starts succeed).
    void setStartError(std::optional<QString> error) { m_startError = std::move(error); }
    void setSelectError(std::optional<QString> error) { m_selectError = std::move(error); }
    // Delivers the samples now, on the calling thread, in buffers of `frames` frames.
    void deliver(const std::vector<float>& interleaved, int frames = 512);
    // Delivers them from a thread of its own at `speed` times real time, while running.
    void play(std::vector<float> interleaved, double speed = 1.0);
    // Simulates a hardware change.
    void changeConfiguration();

    int starts() const { return m_starts; }
    QStringList selected() const;

private:
    void joinPlayer();

    mutable std::mutex m_lock;
    Receiver m_receiver;
    std::function<void()> m_onChange;
    AudioHardwareFormat m_format{16000, 1, true};
    bool m_authorized = true;
    std::optional<QString> m_startError;
    std::optional<QString> m_selectError;
    std::atomic<bool> m_running = false;
    std::atomic<int> m_starts = 0;
    QStringList m_selected;
    std::thread m_player;
};

} // namespace tovik
