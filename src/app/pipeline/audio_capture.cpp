#include "app/pipeline/audio_capture.h"

#include "core/audio/pcm.h"
#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "core/pipeline/audio_file.h"
#include "core/settings/tovik_settings.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <cmath>

namespace tovik {

namespace {

constexpr double drainInterval = 0.01;
constexpr int outRate = PCM::sampleRate;

} // namespace

struct AudioCapture::QAFeed {
    std::vector<float> samples;
    double started = 0;
    QAAudioPacer pacer;
    quint32 noise = 0x9E3779B9u;
};

AudioCapture::CaptureError AudioCapture::CaptureError::engine(const QString& text)
{
    return {Kind::engine, QStringLiteral("Audio engine: ") + text};
}

AudioCapture::CaptureError AudioCapture::CaptureError::noPermission()
{
    return {Kind::noPermission, QStringLiteral("Microphone permission not granted")};
}

AudioCapture::CaptureError AudioCapture::CaptureError::noInputDevice()
{
    return {Kind::noInputDevice, QStringLiteral("No microphone available")};
}

AudioCapture::AudioCapture(std::shared_ptr<AudioInput> input, std::optional<std::shared_ptr<QAAudioQueue>> qaQueue)
    : m_input(std::move(input))
{
    if (qaQueue) {
        m_qaQueue = *qaQueue;
    } else if (const auto folder = QAHarness::audioDirectory(QProcessEnvironment::systemEnvironment())) {
        m_qaQueue = std::make_shared<QAAudioQueue>(*folder);
    }
    const LifeToken alive = m_alive;
    m_input->setOnConfigurationChange([this, alive] {
        if (alive.expired())
            return;
        m_graphDirty = true;
        Log::info(QStringLiteral("Audio configuration changed"));
    });
}

AudioCapture::~AudioCapture()
{
    m_alive.end();
    m_input->setOnConfigurationChange({});
    m_work.sync([this] {
        m_onChunk = {};
        m_qaFeed.reset();
        if (m_running)
            m_input->stop();
        m_input->setReceiver({});
        m_running = false;
    });
}

void AudioCapture::configureIfNeeded()
{
    if (!m_input->isAuthorized())
        throw CaptureError::noPermission();
    const bool builtIn = TovikSettings::micPreference() == MicPreference::builtIn;
    const std::optional<AudioInputDevice> device = AudioDevices::preferred(TovikSettings::micDeviceUID(), builtIn);
    if (!m_graphDirty) {
        const std::optional<QString> uid = device ? std::optional(device->uid) : std::nullopt;
        if (m_configured && uid == m_configuredDeviceUID)
            return;
    }
    if (m_running) {
        m_input->stop();
        m_running = false;
    }
    m_input->setReceiver({});
    if (device) {
        if (const auto error = m_input->selectDevice(device))
            Log::error(QStringLiteral("Could not select input “") + device->name + QStringLiteral("”: ") + *error);
    } else {
        m_input->selectDevice(std::nullopt);
    }
    const AudioHardwareFormat format = m_input->hardwareFormat();
    if (format.sampleRate <= 0 || format.channels <= 0)
        throw CaptureError::noInputDevice();
    const int stride = format.interleaved ? format.channels : 1;
    m_input->setReceiver([ring = m_ring, stride](const float* data, int frames) {
        if (data)
            ring->write(data, frames, stride);
    });
    m_monoRate = format.sampleRate;
    m_converter.emplace(format.sampleRate, outRate);
    m_input->prepare();
    m_configuredDeviceUID = device ? std::optional(device->uid) : std::nullopt;
    m_currentDevice = device;
    m_configured = true;
    m_graphDirty = false;
    Log::info(QStringLiteral("Audio input: ") + (device ? device->name : QStringLiteral("default")) + QStringLiteral(" @ ")
              + QString::number(format.sampleRate) + QStringLiteral(" Hz, ") + QString::number(format.channels)
              + QStringLiteral(" ch"));
}

void AudioCapture::prepare()
{
    if (m_qaQueue)
        return;
    m_work.sync([this] {
        try {
            configureIfNeeded();
        } catch (const Error&) {
            // The next start reports it.
        }
    });
}

AudioCapture::StartInfo AudioCapture::start(OnChunk onChunk)
{
    return m_work.sync([this, onChunk = std::move(onChunk)]() mutable {
        configureIfNeeded();
        m_onChunk = std::move(onChunk);
        ++m_generation;
        m_ring->reset();
        if (m_converter)
            m_converter->reset();
        resetTake();
        Clock& clock = Clock::current();
        const double before = clock.uptime();
        try {
            m_input->start();
        } catch (const Error& error) {
            m_graphDirty = true;
            m_onChunk = {};
            throw CaptureError::engine(error.description());
        }
        const double after = clock.uptime();
        m_running = true;
        startTimer();
        return StartInfo{m_generation, m_currentDevice ? m_currentDevice->name : QStringLiteral("default"),
                         m_currentDevice && m_currentDevice->isBluetooth, after - before};
    });
}

AudioCapture::StartInfo AudioCapture::startQA(QAAudioQueue& queue, OnChunk onChunk)
{
    std::vector<float> samples;
    QString name = QStringLiteral("silence");
    if (const auto file = queue.takeNext()) {
        name = QFileInfo(*file).fileName();
        try {
            samples = loadMono16k(*file);
        } catch (const Error& error) {
            Log::error(QStringLiteral("QA audio: could not read ") + *file + QStringLiteral(": ") + error.description());
            samples.clear();
        }
    }
    Log::info(QStringLiteral("QA audio: ") + name
              + QString::asprintf(" (%.2f s)", double(samples.size()) / double(outRate)));
    return m_work.sync([this, samples = std::move(samples), name, onChunk = std::move(onChunk)]() mutable {
        return startQAOnQueue(std::move(samples), name, std::move(onChunk));
    });
}

AudioCapture::StartInfo AudioCapture::startQAOnQueue(std::vector<float> samples, const QString& name, OnChunk onChunk)
{
    if (!m_monoRate || *m_monoRate != outRate || !m_converter) {
        m_monoRate = outRate;
        m_converter.emplace(outRate, outRate);
    }
    m_onChunk = std::move(onChunk);
    ++m_generation;
    m_ring->reset();
    m_converter->reset();
    resetTake();
    m_qaFeed = std::make_unique<QAFeed>();
    m_qaFeed->samples = std::move(samples);
    m_qaFeed->started = Clock::current().uptime();
    m_running = true;
    startTimer();
    return StartInfo{m_generation, QStringLiteral("QA audio (") + name + QStringLiteral(")"), false, 0};
}

void AudioCapture::startTimer()
{
    m_timerRunning = true;
    const int generation = m_generation;
    const LifeToken alive = m_alive;
    m_work.asyncAfter(drainInterval, [this, alive, generation] {
        if (!alive.expired())
            tick(generation, alive);
    });
}

// Keeps the token it was given: the owner's Life may be ending on the main thread meanwhile,
// and is not read off it here.
void AudioCapture::tick(int generation, const LifeToken& alive)
{
    // A stop (or a newer start) ended this timer.
    if (!m_timerRunning || generation != m_generation)
        return;
    pumpQA();
    drainAndEmit();
    m_work.asyncAfter(drainInterval, [this, alive, generation] {
        if (!alive.expired())
            tick(generation, alive);
    });
}

void AudioCapture::pumpQA()
{
    if (!m_qaFeed)
        return;
    QAFeed& feed = *m_qaFeed;
    const qint64 due = feed.pacer.due(Clock::current().uptime() - feed.started);
    if (due <= 0)
        return;
    std::vector<float> chunk(std::size_t(due), 0.0f);
    const qint64 first = feed.pacer.delivered - due;
    for (qint64 i = 0; i < due; ++i) {
        const qint64 index = first + i;
        if (index < qint64(feed.samples.size())) {
            chunk[std::size_t(i)] = feed.samples[std::size_t(index)];
        } else {
            // Faint noise after the file ends, about -75 dBFS.
            feed.noise = 1013904223u + feed.noise * 1664525u;
            chunk[std::size_t(i)] = (float(feed.noise >> 8) / 16777216.0f - 0.5f) * 0.0006f;
        }
    }
    m_ring->write(chunk.data(), int(chunk.size()), 1);
}

void AudioCapture::resetTake()
{
    m_convertedIn = 0;
    m_convertedOut = 0;
}

void AudioCapture::drainAndEmit()
{
    const std::vector<float> drained = m_ring->drain();
    if (drained.empty() || !m_monoRate || !m_converter || !m_onChunk)
        return;
    const float level = PCM::rmsDB(drained);
    m_lastLevelDB = level;
    m_convertedIn += qint64(drained.size());
    const std::vector<float> converted = m_converter->process(drained);
    if (converted.empty())
        return;
    m_convertedOut += qint64(converted.size());
    m_onChunk(PCM::dataFromFloats(converted), level);
}

void AudioCapture::flushConverter()
{
    if (!m_converter || !m_onChunk || m_convertedIn == 0)
        return;
    std::vector<float> tail = m_converter->process(std::vector<float>(std::size_t(m_converter->halfWidth()) + 1, 0.0f));
    const qint64 due = std::llround(double(m_convertedIn) * m_converter->outRate() / m_converter->inRate()) - m_convertedOut;
    tail.resize(std::size_t(std::clamp<qint64>(due, 0, qint64(tail.size()))));
    if (tail.empty())
        return;
    m_convertedOut += qint64(tail.size());
    m_onChunk(PCM::dataFromFloats(tail), m_lastLevelDB);
}

void AudioCapture::stop(std::optional<int> generation, std::function<void(std::optional<double>)> completion)
{
    m_work.async([this, generation, completion = std::move(completion)] {
        if (generation && *generation != m_generation) {
            if (completion)
                completion(std::nullopt);
            return;
        }
        const std::optional<double> first = m_ring->firstWriteUptime();
        if (m_qaFeed)
            m_qaFeed.reset();
        else if (m_running)
            m_input->stop();
        m_running = false;
        m_timerRunning = false;
        drainAndEmit();
        flushConverter();
        m_onChunk = {};
        // The ring is taken again at the next start; an idle program does not hold it.
        m_ring->release();
        // Ready for the next start; a changed device or graph waits for the next prepare() or start.
        if (!m_qaQueue)
            m_input->prepare();
        if (completion)
            completion(first);
    });
}

Task<std::optional<double>> AudioCapture::stopAsync(std::optional<int> generation)
{
    Continuation<std::optional<double>> done;
    stop(generation, [done](std::optional<double> first) { done.resume(first); });
    return done.task();
}

std::vector<float> AudioCapture::loadMono16k(const QString& path)
{
    return AudioFile::loadMono16k(path);
}

} // namespace tovik
