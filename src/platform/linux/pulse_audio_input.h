#pragma once

#include "platform/audio/audio_input.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace tovik {

// The microphone through the sound server's own protocol (PulseAudio, or PipeWire's PulseAudio
// service). It follows the server: when the server goes away (a restart, a crash) or is not
// there yet when the program starts, it connects again, soon at first and then less often,
// and tells its listener when the server is back, so that the next dictation opens the
// microphone anew. Buffers come on the sound server connection's own thread.
class PulseAudioInput final : public AudioInput {
public:
    PulseAudioInput();
    ~PulseAudioInput() override;
    PulseAudioInput(const PulseAudioInput&) = delete;
    PulseAudioInput& operator=(const PulseAudioInput&) = delete;

    bool isAuthorized() override { return true; } // desktop sessions grant the microphone to every program
    std::optional<QString> selectDevice(const std::optional<AudioInputDevice>& device) override;
    // None (a rate of 0) while no sound server answers or the device is gone.
    AudioHardwareFormat hardwareFormat() override;
    void setReceiver(Receiver receiver) override;
    void prepare() override;
    void start() override;
    void stop() override;
    bool isRunning() const override;
    // Also called when the sound server goes away and when it is back.
    void setOnConfigurationChange(std::function<void()> onChange) override;

    // Whether a sound server answers now.
    bool isConnected() const;

    // The waits between attempts to reach a server that is gone: doubling from the first
    // up to the last.
    static constexpr int firstRetryMs = 250;
    static constexpr int lastRetryMs = 4000;

    struct Callbacks;

private:
    // All *Locked functions run with the main loop's lock held, which guards what follows it.
    void connectLocked();
    void dropContextLocked();
    void retryLaterLocked();
    // Connects now when no server answers, waiting a moment for the answer; whether one does.
    bool connectedNowLocked();
    // The format of the chosen source, or of the default one; none for a monitor of an output.
    AudioHardwareFormat sourceFormatLocked();
    bool waitLocked(const std::function<bool()>& done, int ms);
    void stopLocked();
    void notifyChange();
    void deliver(const void* data, size_t bytes);
    void work();

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    bool m_ready = false;
    bool m_connecting = false;
    bool m_retryScheduled = false;
    bool m_ending = false;
    int m_retryMs = firstRetryMs;
    QString m_sourceName; // empty: the server's default source
    AudioHardwareFormat m_format; // the last one reported, which the stream is opened with
    std::atomic<bool> m_running = false;
    std::atomic<int> m_channels = 1;

    // Retries and change notices run on a thread of their own ("tovik.audio.server"), never on
    // the sound server's, where no callback may wait.
    std::mutex m_workLock;
    std::condition_variable m_workWake;
    std::deque<std::function<void()>> m_notices;
    std::optional<std::chrono::steady_clock::time_point> m_retryAt;
    bool m_workEnds = false;
    std::thread m_worker;

    mutable std::mutex m_lock; // the receiver and the change callback
    std::shared_ptr<const Receiver> m_receiver;
    std::function<void()> m_onChange;
};

} // namespace tovik
