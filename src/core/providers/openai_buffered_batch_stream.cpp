#include "core/providers/openai_buffered_batch_stream.h"

#include "core/providers/openai_with_timeout.h"
#include "core/net/stt_error.h"
#include "core/providers/stt_kit_cancel.h"

namespace tovik {

namespace {

bool isCancellation(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        return true;
    } catch (const STTError& e) {
        return e.kind() == STTError::Kind::cancelled;
    } catch (...) {
        return false;
    }
}

} // namespace

OpenAIBufferedBatchStream::OpenAIBufferedBatchStream(QString model, int sampleRate, double finishTimeout,
                                                     Transcribe transcribe)
    : m_model(std::move(model))
    , m_sampleRate(sampleRate)
    , m_finishTimeout(finishTimeout)
    , m_transcribe(std::move(transcribe))
{
}

void OpenAIBufferedBatchStream::send(const QByteArray& pcm)
{
    std::lock_guard lock(m_lock);
    if (!m_finished && !m_cancelled)
        m_buffer.append(pcm);
}

Transcript OpenAIBufferedBatchStream::finish()
{
    QByteArray audio;
    bool wasFinished = false;
    bool wasCancelled = false;
    {
        std::lock_guard lock(m_lock);
        audio = std::exchange(m_buffer, QByteArray());
        wasFinished = std::exchange(m_finished, true);
        wasCancelled = m_cancelled;
    }
    if (wasCancelled)
        throw STTError::cancelled();
    if (wasFinished)
        throw STTError::protocolError(QStringLiteral("finish() called twice"));
    if (audio.isEmpty())
        return Transcript::empty(QStringLiteral("openai"), m_model, STTMode::batch);

    const double limit = m_finishTimeout + double(audio.size() / 2) / m_sampleRate / 15.0;
    const Task<Transcript> task = Task<Transcript>::run([probe = m_probe, limit, transcribe = m_transcribe, audio] {
        return NetProbe::current.withValue(probe, [&] {
            return OpenAITranscribeAPI::withTimeout(limit, [transcribe, audio] { return transcribe(audio); });
        });
    });
    {
        std::lock_guard lock(m_lock);
        m_task = task;
        if (m_cancelled)
            task.cancel();
    }
    const STTProviderKit::CallerCancelHook hook([task] { task.cancel(); });
    try {
        return task.await();
    } catch (...) {
        const auto error = std::current_exception();
        bool cancelled = false;
        {
            std::lock_guard lock(m_lock);
            cancelled = m_cancelled;
        }
        if (cancelled || isCancellation(error))
            throw STTError::cancelled();
        throw;
    }
}

void OpenAIBufferedBatchStream::cancel()
{
    std::optional<Task<Transcript>> task;
    {
        std::lock_guard lock(m_lock);
        m_cancelled = true;
        m_buffer.clear();
        task = std::exchange(m_task, std::nullopt);
    }
    if (task)
        task->cancel();
}

STTFinishTiming OpenAIBufferedBatchStream::finishTiming()
{
    const auto first = m_probe->first();
    if (!first)
        return {};
    return STTFinishTiming{std::nullopt, first->requestSent.value_or(first->fetchStart), first->firstByte};
}

} // namespace tovik
