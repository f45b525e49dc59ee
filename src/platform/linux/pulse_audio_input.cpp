#include "platform/linux/pulse_audio_input.h"

#include "core/log/log.h"

#include <algorithm>
#include <pthread.h>
#include <pulse/pulseaudio.h>

namespace tovik {

namespace {

// How long a dictation waits for a server that is being reached, and for its stream to open.
constexpr int answerWaitMs = 1000;
constexpr int streamWaitMs = 3000;

// What a look-up of one source found.
struct FoundSource {
    pa_threaded_mainloop* loop = nullptr;
    bool found = false;
    bool monitor = false;
    pa_sample_spec spec{};
};

void sourceInfo(pa_context*, const pa_source_info* info, int eol, void* data)
{
    auto* found = static_cast<FoundSource*>(data);
    if (eol == 0 && info) {
        found->found = true;
        found->monitor = info->monitor_of_sink != PA_INVALID_INDEX;
        found->spec = info->sample_spec;
    }
    pa_threaded_mainloop_signal(found->loop, 0);
}

// Waits, under the lock, for an operation to end (a server that goes away cancels it).
void finish(pa_threaded_mainloop* loop, pa_operation* operation)
{
    if (!operation)
        return;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        pa_threaded_mainloop_wait(loop);
    pa_operation_unref(operation);
}

} // namespace

// The sound server's calls, on its connection's thread with the main loop's lock held.
struct PulseAudioInput::Callbacks {
    static void contextState(pa_context* context, void* self)
    {
        auto* input = static_cast<PulseAudioInput*>(self);
        if (context != input->m_context)
            return;
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY: {
            input->m_ready = true;
            input->m_connecting = false;
            input->m_retryMs = firstRetryMs;
            pa_context_set_subscribe_callback(context, subscription, input);
            const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
            if (pa_operation* operation = pa_context_subscribe(context, mask, nullptr, nullptr))
                pa_operation_unref(operation);
            Log::info(QStringLiteral("Sound server connected: ") + QString::fromUtf8(pa_context_get_server(context)));
            input->notifyChange();
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED: {
            const bool wasReady = input->m_ready;
            input->m_ready = false;
            input->m_connecting = false;
            input->m_running = false;
            if (wasReady) {
                const QString why = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
                Log::error(QStringLiteral("Sound server lost: ") + why + QStringLiteral("; connecting again"));
                input->notifyChange();
            }
            input->retryLaterLocked();
            break;
        }
        default:
            break;
        }
        pa_threaded_mainloop_signal(input->m_loop, 0);
    }

    static void subscription(pa_context*, pa_subscription_event_type_t event, uint32_t, void* self)
    {
        const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        // A source's own changes (its volume) are not a new configuration; a source added or
        // removed is, and so is a new default source (a change of the server).
        if (facility == PA_SUBSCRIPTION_EVENT_SERVER || type != PA_SUBSCRIPTION_EVENT_CHANGE)
            static_cast<PulseAudioInput*>(self)->notifyChange();
    }

    static void streamState(pa_stream* stream, void* self)
    {
        auto* input = static_cast<PulseAudioInput*>(self);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            input->m_running = false;
        pa_threaded_mainloop_signal(input->m_loop, 0);
    }

    static void streamRead(pa_stream* stream, size_t, void* self)
    {
        auto* input = static_cast<PulseAudioInput*>(self);
        while (pa_stream_readable_size(stream) > 0) {
            const void* data = nullptr;
            size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
                return;
            // No data with a length is a hole in the stream: dropped.
            if (data)
                input->deliver(data, bytes);
            pa_stream_drop(stream);
        }
    }
};

PulseAudioInput::PulseAudioInput()
{
    m_loop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(m_loop, "tovik.audio.input");
    if (pa_threaded_mainloop_start(m_loop) < 0)
        Log::error(QStringLiteral("Sound server: the connection's thread did not start"));
    m_worker = std::thread([this] {
        pthread_setname_np(pthread_self(), "tovik.audio.server");
        work();
    });
    pa_threaded_mainloop_lock(m_loop);
    connectLocked();
    pa_threaded_mainloop_unlock(m_loop);
}

PulseAudioInput::~PulseAudioInput()
{
    pa_threaded_mainloop_lock(m_loop);
    m_ending = true;
    dropContextLocked();
    pa_threaded_mainloop_unlock(m_loop);
    // Notices not yet given are dropped: their listener is going too.
    {
        std::lock_guard lock(m_workLock);
        m_workEnds = true;
    }
    m_workWake.notify_one();
    m_worker.join();
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

void PulseAudioInput::connectLocked()
{
    if (m_ending)
        return;
    dropContextLocked();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Tovik");
    if (!m_context) {
        retryLaterLocked();
        return;
    }
    pa_context_set_state_callback(m_context, Callbacks::contextState, this);
    m_connecting = true;
    // Never spawns a server of its own: the session's is the one followed.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        m_connecting = false;
        retryLaterLocked();
    }
}

void PulseAudioInput::dropContextLocked()
{
    stopLocked();
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
    m_ready = false;
    m_connecting = false;
}

void PulseAudioInput::retryLaterLocked()
{
    if (m_ending || m_retryScheduled)
        return;
    m_retryScheduled = true;
    const int wait = m_retryMs;
    m_retryMs = std::min(m_retryMs * 2, lastRetryMs);
    {
        std::lock_guard lock(m_workLock);
        m_retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
    }
    m_workWake.notify_one();
}

void PulseAudioInput::work()
{
    std::unique_lock lock(m_workLock);
    for (;;) {
        if (m_workEnds)
            return;
        if (!m_notices.empty()) {
            const std::function<void()> notice = std::move(m_notices.front());
            m_notices.pop_front();
            lock.unlock();
            notice();
            lock.lock();
            continue;
        }
        if (m_retryAt && std::chrono::steady_clock::now() >= *m_retryAt) {
            m_retryAt.reset();
            lock.unlock();
            // The main loop's lock is never taken while the work lock is held.
            pa_threaded_mainloop_lock(m_loop);
            m_retryScheduled = false;
            if (!m_ready && !m_connecting)
                connectLocked();
            pa_threaded_mainloop_unlock(m_loop);
            lock.lock();
            continue;
        }
        if (m_retryAt)
            m_workWake.wait_until(lock, *m_retryAt);
        else
            m_workWake.wait(lock);
    }
}

bool PulseAudioInput::waitLocked(const std::function<bool()>& done, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        pa_threaded_mainloop_unlock(m_loop);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pa_threaded_mainloop_lock(m_loop);
    }
    return true;
}

bool PulseAudioInput::connectedNowLocked()
{
    if (m_ready)
        return true;
    if (!m_connecting)
        connectLocked();
    waitLocked([this] { return m_ready || !m_connecting; }, answerWaitMs);
    return m_ready;
}

AudioHardwareFormat PulseAudioInput::sourceFormatLocked()
{
    FoundSource found;
    found.loop = m_loop;
    const QByteArray name = m_sourceName.isEmpty() ? QByteArrayLiteral("@DEFAULT_SOURCE@") : m_sourceName.toUtf8();
    finish(m_loop, pa_context_get_source_info_by_name(m_context, name.constData(), sourceInfo, &found));
    // The server's default with no microphone is the monitor of an output: what is played, not
    // what is said.
    if (!found.found || (found.monitor && m_sourceName.isEmpty()) || !pa_sample_spec_valid(&found.spec))
        return {};
    return {int(found.spec.rate), int(found.spec.channels), true};
}

std::optional<QString> PulseAudioInput::selectDevice(const std::optional<AudioInputDevice>& device)
{
    pa_threaded_mainloop_lock(m_loop);
    std::optional<QString> error;
    if (!device) {
        m_sourceName.clear();
    } else if (!connectedNowLocked()) {
        error = QStringLiteral("the sound server is not running");
    } else {
        const QString before = m_sourceName;
        m_sourceName = device->uid;
        if (sourceFormatLocked().sampleRate <= 0) {
            m_sourceName = before;
            error = QStringLiteral("the device is not connected");
        }
    }
    pa_threaded_mainloop_unlock(m_loop);
    return error;
}

AudioHardwareFormat PulseAudioInput::hardwareFormat()
{
    pa_threaded_mainloop_lock(m_loop);
    m_format = connectedNowLocked() ? sourceFormatLocked() : AudioHardwareFormat{};
    const AudioHardwareFormat format = m_format;
    pa_threaded_mainloop_unlock(m_loop);
    return format;
}

void PulseAudioInput::setReceiver(Receiver receiver)
{
    auto shared = receiver ? std::make_shared<const Receiver>(std::move(receiver)) : nullptr;
    std::lock_guard lock(m_lock);
    m_receiver = std::move(shared);
}

void PulseAudioInput::prepare()
{
    // A server that is gone is tried now rather than at the next retry.
    pa_threaded_mainloop_lock(m_loop);
    if (!m_ready && !m_connecting)
        connectLocked();
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseAudioInput::start()
{
    pa_threaded_mainloop_lock(m_loop);
    QString error;
    stopLocked();
    if (!connectedNowLocked()) {
        error = QStringLiteral("the sound server is not running");
    } else {
        // The layout the receiver was told of; the server converts the source's to it.
        AudioHardwareFormat format = m_format.sampleRate > 0 ? m_format : sourceFormatLocked();
        if (format.sampleRate <= 0 || format.channels <= 0) {
            error = QStringLiteral("the device is not connected");
        } else {
            const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(format.sampleRate), uint8_t(format.channels)};
            m_channels = format.channels;
            m_stream = pa_stream_new(m_context, "Dictation", &spec, nullptr);
            if (m_stream) {
                pa_stream_set_state_callback(m_stream, Callbacks::streamState, this);
                pa_stream_set_read_callback(m_stream, Callbacks::streamRead, this);
                // Buffers of 20 ms, as a microphone delivers them.
                pa_buffer_attr attributes{};
                attributes.maxlength = uint32_t(-1);
                attributes.tlength = uint32_t(-1);
                attributes.prebuf = uint32_t(-1);
                attributes.minreq = uint32_t(-1);
                attributes.fragsize = uint32_t(pa_usec_to_bytes(20000, &spec));
                const QByteArray name = m_sourceName.toUtf8();
                if (pa_stream_connect_record(m_stream, m_sourceName.isEmpty() ? nullptr : name.constData(), &attributes,
                                             PA_STREAM_ADJUST_LATENCY)
                    == 0)
                    waitLocked([this] { return !m_stream || pa_stream_get_state(m_stream) != PA_STREAM_CREATING; },
                               streamWaitMs);
            }
            if (!m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY) {
                stopLocked();
                error = QStringLiteral("the device could not be opened");
            } else {
                m_running = true;
            }
        }
    }
    pa_threaded_mainloop_unlock(m_loop);
    if (!error.isEmpty())
        throw AudioInputError(error);
}

void PulseAudioInput::stopLocked()
{
    m_running = false;
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

void PulseAudioInput::stop()
{
    pa_threaded_mainloop_lock(m_loop);
    stopLocked();
    pa_threaded_mainloop_unlock(m_loop);
}

bool PulseAudioInput::isRunning() const
{
    return m_running;
}

bool PulseAudioInput::isConnected() const
{
    pa_threaded_mainloop_lock(m_loop);
    const bool ready = m_ready;
    pa_threaded_mainloop_unlock(m_loop);
    return ready;
}

void PulseAudioInput::setOnConfigurationChange(std::function<void()> onChange)
{
    std::lock_guard lock(m_lock);
    m_onChange = std::move(onChange);
}

void PulseAudioInput::notifyChange()
{
    if (m_ending)
        return;
    {
        std::lock_guard lock(m_workLock);
        m_notices.push_back([this] {
            std::function<void()> onChange;
            {
                std::lock_guard receivers(m_lock);
                onChange = m_onChange;
            }
            if (onChange)
                onChange();
        });
    }
    m_workWake.notify_one();
}

void PulseAudioInput::deliver(const void* data, size_t bytes)
{
    // A shared pointer, so that the audio thread copies no callable (no allocation).
    std::shared_ptr<const Receiver> receiver;
    {
        std::lock_guard lock(m_lock);
        receiver = m_receiver;
    }
    const int frames = int(bytes / sizeof(float) / size_t(std::max(1, m_channels.load())));
    if (receiver && *receiver && frames > 0)
        (*receiver)(static_cast<const float*>(data), frames);
}

} // namespace tovik
