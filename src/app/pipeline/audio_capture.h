#pragma once

#include "platform/audio/audio_devices.h"
#include "platform/audio/audio_input.h"
#include "app/pipeline/qa_audio.h"
#include "core/concurrency/life.h"
#include "core/concurrency/serial_queue.h"
#include "core/concurrency/task.h"
#include "core/error.h"
#include "core/pipeline/float_ring.h"
#include "core/pipeline/resampler.h"

#include <QByteArray>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tovik {

// Records the microphone for one dictation at a time: the input's buffers go into a ring
// on its real-time thread; every 10 ms the capture queue ("tovik.audio.work") drains the
// ring, converts to 16 kHz mono 16-bit PCM with a stateful resampler and hands the chunk,
// with its level in dBFS, to the owner's callback. In a QA run recorded files are fed
// through the same path at the pace of real time and the microphone is never opened.
class AudioCapture {
public:
    using OnChunk = std::function<void(const QByteArray& pcm, float levelDB)>;

    struct StartInfo {
        int generation = 0;
        QString deviceName; // "default" without a chosen device; "QA audio (<file>)" in a QA run
        bool isBluetooth = false;
        double engineStart = 0; // seconds the input took to start
        bool operator==(const StartInfo&) const = default;
    };

    class CaptureError final : public Error {
    public:
        enum class Kind { engine, noPermission, noInputDevice };
        static CaptureError engine(const QString& text);
        static CaptureError noPermission();
        static CaptureError noInputDevice();
        Kind kind() const { return m_kind; }

    private:
        CaptureError(Kind kind, const QString& text)
            : Error(text)
            , m_kind(kind)
        {
        }
        Kind m_kind;
    };

    // The QA queue is taken from the environment when none is given.
    explicit AudioCapture(std::shared_ptr<AudioInput> input,
                          std::optional<std::shared_ptr<QAAudioQueue>> qaQueue = std::nullopt);
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    // Configures the input ahead of the next start; errors are left for that start.
    void prepare();
    // Starts recording (the calling thread waits); throws CaptureError.
    StartInfo start(OnChunk onChunk);
    // The QA start: the next queued recording (or silence) instead of the microphone.
    StartInfo startQA(QAAudioQueue& queue, OnChunk onChunk);
    // Stops the capture of that generation (or whatever runs), emits what is left and
    // calls completion on the capture queue with the uptime of the first sample; with
    // none when the generation is stale.
    void stop(std::optional<int> generation, std::function<void(std::optional<double>)> completion);
    Task<std::optional<double>> stopAsync(std::optional<int> generation);

    const std::shared_ptr<QAAudioQueue>& qaQueue() const { return m_qaQueue; }
    float lastLevelDB() const { return m_lastLevelDB; }
    bool isRunning() const { return m_running; }
    bool microphoneAuthorized() const { return m_input->isAuthorized(); }

    // Any WAV file we read, as 16 kHz mono float samples.
    static std::vector<float> loadMono16k(const QString& path);

private:
    struct QAFeed;

    void configureIfNeeded();
    void startTimer();
    void tick(int generation, const LifeToken& alive);
    void resetTake();
    void drainAndEmit();
    // Emits what the resampler still holds back of the take's end.
    void flushConverter();
    void pumpQA();
    StartInfo startQAOnQueue(std::vector<float> samples, const QString& name, OnChunk onChunk);

    std::shared_ptr<AudioInput> m_input;
    std::shared_ptr<FloatRing> m_ring = std::make_shared<FloatRing>();
    SerialQueue m_work{QStringLiteral("tovik.audio.work")};

    // Touched on m_work only.
    std::optional<Resampler> m_converter;
    std::optional<double> m_monoRate;
    std::optional<QString> m_configuredDeviceUID;
    std::optional<AudioInputDevice> m_currentDevice;
    bool m_configured = false;
    OnChunk m_onChunk;
    int m_generation = 0;
    bool m_timerRunning = false;
    std::unique_ptr<QAFeed> m_qaFeed;
    // The take's samples converted and emitted so far (input and output rate).
    qint64 m_convertedIn = 0;
    qint64 m_convertedOut = 0;

    std::shared_ptr<QAAudioQueue> m_qaQueue;
    std::atomic<bool> m_graphDirty = true;
    std::atomic<bool> m_running = false;
    std::atomic<float> m_lastLevelDB = -100.0f;
    Life m_alive;
};

} // namespace tovik
