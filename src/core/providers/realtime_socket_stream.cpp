#include "core/providers/realtime_socket_stream.h"

#include "core/providers/stt_kit_cancel.h"

#include <algorithm>
#include <utility>

namespace tovik {

RealtimeSocketStream::RealtimeSocketStream(const QString& queueLabel, int sampleRate, double finishTimeout)
    : m_queue(queueLabel)
    , m_finishTimeout(finishTimeout)
    , m_chunker{std::max<qsizetype>(2, 2 * qsizetype(sampleRate * 0.1)), {}}
{
}

RealtimeSocketStream::~RealtimeSocketStream()
{
    // Dropped before its end: the connection must not stay open behind it.
    if (m_socket)
        m_socket->close();
}

void RealtimeSocketStream::connect(const STTProviderKit::SocketFactory& socketFactory)
{
    const std::weak_ptr<RealtimeSocketStream> weak = weak_from_this();
    auto socket = socketFactory(
        [weak](const QByteArray& bytes) {
            if (auto self = weak.lock())
                self->receive(bytes);
        },
        [weak](int code, const std::optional<QString>& reason) {
            if (auto self = weak.lock())
                self->onQueue([stream = self.get(), code, reason] { stream->handleClose(code, reason); });
        });
    m_queue.sync([&] {
        m_socket = std::move(socket);
        m_socket->open();
    });
}

void RealtimeSocketStream::onQueue(std::function<void()> job)
{
    m_queue.async([weak = weak_from_this(), job = std::move(job)] {
        if (auto self = weak.lock())
            job();
    });
}

void RealtimeSocketStream::after(double seconds, std::function<void()> job)
{
    m_queue.asyncAfter(seconds, [weak = weak_from_this(), job = std::move(job)] {
        if (auto self = weak.lock())
            job();
    });
}

void RealtimeSocketStream::send(const QByteArray& pcm)
{
    onQueue([this, pcm] {
        if (m_finishing || m_done || m_cancelled || m_failure)
            return;
        for (const auto& piece : m_chunker.append(pcm))
            sendPiece(piece);
    });
}

Transcript RealtimeSocketStream::finish()
{
    return STTProviderKit::finishOnQueue(m_queue, weak_from_this(), &RealtimeSocketStream::beginFinish);
}

void RealtimeSocketStream::beginFinish(const Continuation<Transcript>& completion)
{
    if (m_done || m_cancelled) {
        completion.resumeThrowing(m_failure.value_or(STTError::cancelled()));
        return;
    }
    if (m_failure) {
        m_done = true;
        closeSocket();
        completion.resumeThrowing(*m_failure);
        return;
    }
    if (m_finishing) {
        completion.resumeThrowing(STTError::protocolError(QStringLiteral("finish() called twice")));
        return;
    }
    m_finishing = true;
    m_continuation = completion;
    startFinishing();
}

void RealtimeSocketStream::cancel()
{
    onQueue([this] {
        m_cancelled = true;
        resolve(STTError::cancelled());
    });
}

void RealtimeSocketStream::emit(const QString& text)
{
    if (!m_outboxOpen)
        m_outbox.append(text);
    else if (m_socket)
        m_socket->send(text);
}

void RealtimeSocketStream::sendNow(const QString& text)
{
    if (m_socket)
        m_socket->send(text);
}

void RealtimeSocketStream::openOutbox()
{
    m_outboxOpen = true;
    for (const auto& text : std::exchange(m_outbox, QStringList()))
        sendNow(text);
}

QByteArray RealtimeSocketStream::flushAudio()
{
    return m_chunker.flush();
}

void RealtimeSocketStream::armFinishTimeout()
{
    after(m_finishTimeout, [this] {
        if (!m_done && m_continuation)
            resolve(STTError::timeout());
    });
}

std::optional<Continuation<Transcript>> RealtimeSocketStream::takeContinuation()
{
    if (m_done)
        return std::nullopt;
    m_done = true;
    closeSocket();
    return std::exchange(m_continuation, std::nullopt);
}

void RealtimeSocketStream::resolve(const Transcript& transcript)
{
    if (const auto continuation = takeContinuation())
        continuation->resume(transcript);
}

void RealtimeSocketStream::resolve(const STTError& error)
{
    if (const auto continuation = takeContinuation())
        continuation->resumeThrowing(error);
}

void RealtimeSocketStream::fail(const STTError& error)
{
    if (m_done)
        return;
    if (!m_failure)
        m_failure = error;
    if (m_continuation)
        resolve(*m_failure);
    else
        closeSocket();
}

void RealtimeSocketStream::closeSocket()
{
    if (m_socket) {
        m_socket->close();
        m_socket.reset();
    }
    m_outbox.clear();
}

} // namespace tovik
