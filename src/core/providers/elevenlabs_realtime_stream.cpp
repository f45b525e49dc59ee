#include "core/providers/elevenlabs_realtime_stream.h"

#include "core/providers/stt_kit_cancel.h"

#include <algorithm>

namespace tovik {

namespace {

constexpr double graceForWordLists = 0.3;

QString audioMessage(const QByteArray& piece, bool commit, int sampleRate)
{
    return QStringLiteral(R"({"message_type":"input_audio_chunk","audio_base_64":")")
           + QString::fromLatin1(piece.toBase64()) + QStringLiteral(R"(","commit":)")
           + (commit ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(R"(,"sample_rate":)")
           + QString::number(sampleRate) + u'}';
}

} // namespace

ElevenLabsRealtimeStream::ElevenLabsRealtimeStream(const QString& model, int sampleRate, double finishTimeout,
                                                   double finalCommitDelay)
    : m_model(model)
    , m_sampleRate(sampleRate)
    , m_finishTimeout(finishTimeout)
    , m_finalCommitDelay(finalCommitDelay)
    , m_chunker{std::max<qsizetype>(2, 2 * qsizetype(sampleRate * 0.1)), {}}
{
}

std::shared_ptr<ElevenLabsRealtimeStream> ElevenLabsRealtimeStream::open(
    const QString& model, int sampleRate, double finishTimeout, double finalCommitDelay,
    const STTProviderKit::SocketFactory& socketFactory)
{
    std::shared_ptr<ElevenLabsRealtimeStream> stream(
        new ElevenLabsRealtimeStream(model, sampleRate, finishTimeout, finalCommitDelay));
    const std::weak_ptr<ElevenLabsRealtimeStream> weak = stream;
    auto socket = socketFactory(
        [weak](const QByteArray& bytes) {
            auto self = weak.lock();
            if (!self)
                return;
            // Decoded on the connection's side; only the state change hops to the queue.
            if (auto event = ElevenLabsScribe::parseRealtimeEvent(bytes)) {
                self->m_queue.async([weak, event = std::move(*event)] {
                    if (auto self = weak.lock())
                        self->handle(event);
                });
            }
        },
        [weak](int code, const std::optional<QString>& reason) {
            if (auto self = weak.lock()) {
                self->m_queue.async([weak, code, reason] {
                    if (auto self = weak.lock())
                        self->handleClose(code, reason);
                });
            }
        });
    stream->m_queue.sync([&] {
        stream->m_socket = std::move(socket);
        stream->m_socket->open();
    });
    return stream;
}

ElevenLabsRealtimeStream::~ElevenLabsRealtimeStream()
{
    // Dropped before its end: the connection must not stay open behind it.
    if (m_socket)
        m_socket->close();
}

void ElevenLabsRealtimeStream::send(const QByteArray& pcm)
{
    m_queue.async([weak = weak_from_this(), pcm] {
        auto self = weak.lock();
        if (!self || self->m_finishing || self->m_done || self->m_cancelled || self->m_failure)
            return;
        for (const auto& piece : self->m_chunker.append(pcm))
            self->sendChunk(piece, false, true);
    });
}

void ElevenLabsRealtimeStream::sendChunk(const QByteArray& piece, bool commit, bool allowPlanner)
{
    bool plannerSaysCommit = false;
    if (!piece.isEmpty()) {
        m_bytesSent += piece.size();
        m_bytesSinceCommit += piece.size();
        m_secondsSent += double(piece.size() / 2) / m_sampleRate;
        if (allowPlanner)
            plannerSaysCommit = m_planner.shouldCommit(piece, m_sampleRate);
    }
    const bool committed = commit || (!piece.isEmpty() && allowPlanner && plannerSaysCommit);
    if (committed) {
        ++m_commitsSent;
        m_bytesSinceCommit = 0;
        m_segmentStarts.append(m_secondsSent);
        m_planner.secondsSinceCommit = 0;
        m_planner.quietRun = 0;
    }
    emit(audioMessage(piece, committed, m_sampleRate));
}

void ElevenLabsRealtimeStream::emit(const QString& text)
{
    if (!m_sessionStarted)
        m_outbox.append(text);
    else if (m_socket)
        m_socket->send(text);
}

void ElevenLabsRealtimeStream::handle(const ElevenLabsScribe::RealtimeEvent& event)
{
    if (m_done)
        return;
    using Kind = ElevenLabsScribe::RealtimeEvent::Kind;
    switch (event.kind) {
    case Kind::error:
        fail(STTError::protocolError(QStringLiteral("ElevenLabs ") + event.type + QStringLiteral(": ") + event.text));
        return;
    case Kind::sessionStarted:
        if (m_sessionStarted)
            return;
        m_sessionStarted = true;
        for (const auto& text : std::exchange(m_outbox, QStringList())) {
            if (m_socket)
                m_socket->send(text);
        }
        return;
    default:
        m_accumulator.apply(event);
        checkCompletion();
        return;
    }
}

Transcript ElevenLabsRealtimeStream::finish()
{
    return STTProviderKit::finishOnQueue(m_queue, weak_from_this(), &ElevenLabsRealtimeStream::beginFinish);
}

void ElevenLabsRealtimeStream::beginFinish(const Continuation<Transcript>& completion)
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
    const QByteArray tail = m_chunker.flush();
    if (m_bytesSent + tail.size() == 0) {
        resolve(Transcript::empty(QStringLiteral("elevenlabs"), m_model, STTMode::streaming));
        return;
    }
    if (m_bytesSinceCommit + tail.size() >= 1) {
        if (m_finalCommitDelay > 0) {
            if (!tail.isEmpty())
                sendChunk(tail, false, false);
            m_finalCommitPending = true;
            m_queue.asyncAfter(m_finalCommitDelay, [weak = weak_from_this()] {
                auto self = weak.lock();
                if (!self || self->m_done)
                    return;
                self->m_finalCommitPending = false;
                if (self->m_bytesSinceCommit >= 1)
                    self->sendChunk({}, true, false);
                self->checkCompletion();
            });
        } else {
            sendChunk(tail, true, false);
        }
    }
    m_queue.asyncAfter(m_finishTimeout, [weak = weak_from_this()] {
        auto self = weak.lock();
        if (self && !self->m_done && self->m_continuation)
            self->resolve(STTError::timeout());
    });
    checkCompletion();
}

void ElevenLabsRealtimeStream::checkCompletion()
{
    if (!m_finishing || m_done || m_finalCommitPending || !m_continuation)
        return;
    if (m_accumulator.segments.size() < m_commitsSent)
        return; // answers still missing
    const bool allTimed = std::all_of(m_accumulator.segments.cbegin(), m_accumulator.segments.cend(),
                                      [](const auto& segment) { return segment.hasTimestamps; });
    if (allTimed) {
        resolve(accumulated());
        return;
    }
    // The word list of a segment usually follows its plain text closely; wait a little for it.
    if (m_graceScheduled)
        return;
    m_graceScheduled = true;
    m_queue.asyncAfter(graceForWordLists, [weak = weak_from_this()] {
        auto self = weak.lock();
        if (self && !self->m_done && self->m_continuation)
            self->resolve(self->accumulated());
    });
}

void ElevenLabsRealtimeStream::handleClose(int code, const std::optional<QString>& reason)
{
    if (m_done)
        return;
    if (m_finishing && !m_finalCommitPending && m_accumulator.segments.size() >= m_commitsSent) {
        resolve(accumulated());
        return;
    }
    fail(STTError::connectionClosed(QStringLiteral("ElevenLabs socket closed (code ") + QString::number(code)
                                    + QStringLiteral(") ") + reason.value_or(QString())));
}

std::optional<Continuation<Transcript>> ElevenLabsRealtimeStream::takeContinuation()
{
    if (m_done)
        return std::nullopt;
    m_done = true;
    closeSocket();
    return std::exchange(m_continuation, std::nullopt);
}

void ElevenLabsRealtimeStream::resolve(const Transcript& transcript)
{
    if (const auto continuation = takeContinuation())
        continuation->resume(transcript);
}

void ElevenLabsRealtimeStream::resolve(const STTError& error)
{
    if (const auto continuation = takeContinuation())
        continuation->resumeThrowing(error);
}

void ElevenLabsRealtimeStream::fail(const STTError& error)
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

void ElevenLabsRealtimeStream::cancel()
{
    m_queue.async([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_cancelled = true;
        self->resolve(STTError::cancelled());
    });
}

void ElevenLabsRealtimeStream::closeSocket()
{
    if (m_socket) {
        m_socket->close();
        m_socket.reset();
    }
    m_outbox.clear();
}

Transcript ElevenLabsRealtimeStream::accumulated() const
{
    return m_accumulator.transcript(m_model, m_segmentStarts);
}

} // namespace tovik
