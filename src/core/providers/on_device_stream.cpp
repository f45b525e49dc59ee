#include "core/providers/on_device_stream.h"

#include "core/concurrency/task.h"
#include "core/concurrency/worker_pool.h"
#include "core/net/stt_error.h"
#include "core/providers/stt_kit_cancel.h"

#include <deque>
#include <mutex>

namespace tovik {

namespace {

const QString provider = QStringLiteral("apple");
const QString model = QStringLiteral("sf-speech");

STTError describe(const RecognitionFailure& failure)
{
    return STTError::protocolError(QStringLiteral("On-device speech: ") + failure.description + QStringLiteral(" (")
                                   + failure.domain + u' ' + QString::number(failure.code) + u')');
}

} // namespace

// Everything the worker's jobs touch; they hold it, so dropping the stream never waits for them.
struct OnDeviceStream::State : std::enable_shared_from_this<State> {
    std::shared_ptr<SpeechRecognizer> recognizer;
    QString localeID;
    QString language;
    QString microphone;

    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
    bool draining = false;
    bool cancelled = false;
    bool finishing = false;
    std::optional<Continuation<Transcript>> waiting;
    std::optional<char> oddByte;
    // Audio sent and not yet taken by the worker, and whether a job to take it is queued:
    // whatever piled up behind a model load or a slow block goes to the decoder in one go.
    std::vector<std::int16_t> pending;
    bool feedQueued = false;
    QString partial;
    STTFinishTiming timing;

    // Set and dropped by the worker, under the mutex (finish() tells it the take has ended
    // from the caller's thread); used by the worker.
    std::unique_ptr<LiveRecognition> live;
    std::optional<STTError> failure;

    // Runs jobs one after the other on a pool worker, which stays only while there is work.
    void post(std::function<void()> job)
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
        if (draining)
            return;
        draining = true;
        detail::runOnWorker([self = shared_from_this()] { self->drain(); });
    }

    void drain()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::lock_guard lock(mutex);
                if (jobs.empty()) {
                    draining = false;
                    return;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
    }

    void dropLive()
    {
        std::unique_ptr<LiveRecognition> dropped;
        std::lock_guard lock(mutex);
        dropped = std::move(live);
    }

    bool isCancelled()
    {
        std::lock_guard lock(mutex);
        return cancelled;
    }

    void start()
    {
        try {
            std::unique_ptr<LiveRecognition> made = recognizer->startLive(localeID, microphone);
            std::lock_guard lock(mutex);
            live = std::move(made);
            timing.ready = Clock::current().uptime();
        } catch (const RecognitionError& error) {
            failure = describe(error.failure());
        }
    }

    std::vector<std::int16_t> takePending()
    {
        std::lock_guard lock(mutex);
        feedQueued = false;
        return std::exchange(pending, {});
    }

    // Feeds all the audio that has arrived, at once.
    void feed()
    {
        const std::vector<std::int16_t> samples = takePending();
        if (samples.empty() || !live || failure || isCancelled())
            return;
        try {
            live->feed(samples);
            const QString text = live->partialText();
            std::lock_guard lock(mutex);
            partial = text;
        } catch (const RecognitionError& error) {
            failure = describe(error.failure());
            dropLive();
        }
    }

    void end(const Continuation<Transcript>& completion)
    {
        if (isCancelled()) {
            dropLive();
            completion.resumeThrowing(STTError::cancelled());
            return;
        }
        if (failure || !live) {
            completion.resumeThrowing(failure.value_or(STTError::cancelled()));
            return;
        }
        try {
            // Whatever arrived after the last feed job is decoded with the rest.
            if (const std::vector<std::int16_t> left = takePending(); !left.empty())
                live->feed(left);
            const RecognitionResult result = live->finish();
            dropLive();
            {
                std::lock_guard lock(mutex);
                timing.firstByte = Clock::current().uptime();
            }
            QStringList languages;
            if (!result.text.isEmpty())
                languages.append(language);
            completion.resume(Transcript{result.text, result.words, languages, provider, model, STTMode::streaming});
        } catch (const RecognitionError& error) {
            dropLive();
            completion.resumeThrowing(describe(error.failure()));
        }
    }

    void cancel()
    {
        std::optional<Continuation<Transcript>> toAnswer;
        {
            std::lock_guard lock(mutex);
            if (cancelled)
                return;
            cancelled = true;
            toAnswer.swap(waiting);
        }
        if (toAnswer)
            toAnswer->resumeThrowing(STTError::cancelled());
        post([self = shared_from_this()] { self->dropLive(); });
    }
};

OnDeviceStream::OnDeviceStream(std::shared_ptr<SpeechRecognizer> recognizer, QString localeID, QString language,
                               QString microphone)
    : m_state(std::make_shared<State>())
{
    m_state->microphone = std::move(microphone);
    m_state->recognizer = std::move(recognizer);
    m_state->localeID = std::move(localeID);
    m_state->language = std::move(language);
    m_state->post([state = m_state] { state->start(); });
}

OnDeviceStream::~OnDeviceStream()
{
    m_state->cancel();
}

void OnDeviceStream::send(const QByteArray& pcm)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->cancelled || m_state->finishing)
            return;
        QByteArray bytes = pcm;
        if (m_state->oddByte)
            bytes.prepend(*std::exchange(m_state->oddByte, std::nullopt));
        if (bytes.size() % 2 != 0) {
            m_state->oddByte = bytes.back();
            bytes.chop(1);
        }
        if (bytes.isEmpty())
            return;
        std::vector<std::int16_t>& samples = m_state->pending;
        const std::size_t from = samples.size();
        samples.resize(from + std::size_t(bytes.size() / 2));
        for (std::size_t i = 0; i < std::size_t(bytes.size() / 2); ++i)
            samples[from + i] = std::int16_t(quint16(quint8(bytes[qsizetype(2 * i)]))
                                             | quint16(quint8(bytes[qsizetype(2 * i + 1)])) << 8);
        if (std::exchange(m_state->feedQueued, true))
            return;
    }
    m_state->post([state = m_state] { state->feed(); });
}

Transcript OnDeviceStream::finish()
{
    const Continuation<Transcript> completion;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->cancelled)
            throw STTError::cancelled();
        if (m_state->finishing)
            throw STTError::protocolError(QStringLiteral("The stream was already finished"));
        m_state->finishing = true;
        m_state->waiting = completion;
        m_state->timing.sent = Clock::current().uptime();
        if (m_state->live)
            m_state->live->ending();
    }
    const std::weak_ptr<State> weak = m_state;
    const STTProviderKit::CallerCancelHook hook([weak] {
        if (auto state = weak.lock())
            state->cancel();
    });
    m_state->post([state = m_state, completion] { state->end(completion); });
    return completion.task().await();
}

void OnDeviceStream::cancel()
{
    m_state->cancel();
}

std::optional<Transcript> OnDeviceStream::currentTranscript()
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->partial.isEmpty())
        return std::nullopt;
    return Transcript{m_state->partial, {}, {m_state->language}, provider, model, STTMode::streaming};
}

STTFinishTiming OnDeviceStream::finishTiming()
{
    std::lock_guard lock(m_state->mutex);
    return m_state->timing;
}

} // namespace tovik
