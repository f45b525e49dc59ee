#include "core/providers/openai_realtime_stream.h"

#include "core/concurrency/clock.h"
#include "core/providers/stt_kit_cancel.h"

#include <algorithm>

namespace tovik {

namespace {

const QString finalCommitID = QStringLiteral("tovik_final_commit");

QString appendMessage(const QByteArray& audio)
{
    return QStringLiteral(R"({"type":"input_audio_buffer.append","audio":")") + QString::fromLatin1(audio.toBase64())
           + QStringLiteral(R"("})");
}

QString commitMessage(const QString& eventID)
{
    return QStringLiteral(R"({"type":"input_audio_buffer.commit","event_id":")") + eventID + QStringLiteral(R"("})");
}

const QString clearMessage = QStringLiteral(R"({"type":"input_audio_buffer.clear","event_id":"tovik_clear"})");

double now()
{
    return Clock::current().uptime();
}

} // namespace

OpenAIRealtimeTranscriptionStream::OpenAIRealtimeTranscriptionStream(const QString& model, const QString& sessionUpdate,
                                                                     int inputSampleRate, double finishTimeout,
                                                                     double commitMinSegment, double commitMinQuiet)
    : m_model(model)
    , m_sessionUpdate(sessionUpdate)
    , m_inputSampleRate(inputSampleRate)
    , m_finishTimeout(finishTimeout)
    , m_chunker{std::max<qsizetype>(2, 2 * qsizetype(inputSampleRate * 0.1)), {}}
    , m_resampler{inputSampleRate, 24000}
    , m_planner{commitMinSegment, std::max(commitMinSegment, 30.0), -42.0f, commitMinQuiet}
{
}

std::shared_ptr<OpenAIRealtimeTranscriptionStream> OpenAIRealtimeTranscriptionStream::open(
    const QString& model, const QString& sessionUpdate, int inputSampleRate, double finishTimeout,
    double commitMinSegment, double commitMinQuiet, const STTProviderKit::SocketFactory& socketFactory)
{
    std::shared_ptr<OpenAIRealtimeTranscriptionStream> stream(new OpenAIRealtimeTranscriptionStream(
        model, sessionUpdate, inputSampleRate, finishTimeout, commitMinSegment, commitMinQuiet));
    const std::weak_ptr<OpenAIRealtimeTranscriptionStream> weak = stream;
    auto socket = socketFactory(
        [weak](const QByteArray& bytes) {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto event = OpenAITranscribeAPI::parseRealtimeEvent(bytes)) {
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

OpenAIRealtimeTranscriptionStream::~OpenAIRealtimeTranscriptionStream()
{
    // Dropped before its end: the connection must not stay open behind it.
    if (m_socket)
        m_socket->close();
}

void OpenAIRealtimeTranscriptionStream::handle(const OpenAITranscribeAPI::RealtimeEvent& event)
{
    if (m_done)
        return;
    if (m_timing.sent && !m_timing.firstByte)
        m_timing.firstByte = now();
    using Kind = OpenAITranscribeAPI::RealtimeEvent::Kind;
    switch (event.kind) {
    case Kind::error:
        // The final commit finds nothing to commit when the planner just committed everything.
        if (m_finalCommitID && event.eventId == m_finalCommitID
            && event.code == QLatin1String("input_audio_buffer_commit_empty"))
            return;
        fail(STTError::protocolError(QStringLiteral("OpenAI realtime ") + event.code.value_or(QStringLiteral("error"))
                                     + QStringLiteral(": ") + event.text));
        return;
    case Kind::sessionCreated:
        if (m_phase != Phase::connecting)
            return;
        m_phase = Phase::configuring;
        if (m_socket)
            m_socket->send(m_sessionUpdate);
        return;
    case Kind::sessionUpdated:
        if (m_phase != Phase::configuring)
            return;
        m_phase = Phase::ready;
        m_timing.ready = now();
        for (const auto& text : std::exchange(m_outbox, QStringList())) {
            if (m_socket)
                m_socket->send(text);
        }
        if (m_finalCommitQueued)
            m_timing.sent = m_timing.ready;
        return;
    default:
        m_accumulator.apply(event);
        checkCompletion();
        return;
    }
}

void OpenAIRealtimeTranscriptionStream::send(const QByteArray& pcm)
{
    m_queue.async([weak = weak_from_this(), pcm] {
        auto self = weak.lock();
        if (!self || self->m_finishing || self->m_done || self->m_cancelled || self->m_failure)
            return;
        for (const auto& piece : self->m_chunker.append(pcm))
            self->appendChunk(piece, true);
    });
}

void OpenAIRealtimeTranscriptionStream::appendChunk(const QByteArray& piece, bool allowPlanner)
{
    m_bytesIn += piece.size();
    m_bytesSinceCommit += piece.size();
    const QByteArray out = m_resampler.process(piece);
    if (!out.isEmpty())
        emit(appendMessage(out));
    if (allowPlanner && m_planner.shouldCommit(piece, m_inputSampleRate)) {
        ++m_commitCounter;
        emit(commitMessage(QStringLiteral("tovik_commit_") + QString::number(m_commitCounter)));
        m_bytesSinceCommit = 0;
        m_planner.secondsSinceCommit = 0;
        m_planner.quietRun = 0;
    }
}

void OpenAIRealtimeTranscriptionStream::emit(const QString& text)
{
    if (m_phase != Phase::ready)
        m_outbox.append(text);
    else if (m_socket)
        m_socket->send(text);
}

Transcript OpenAIRealtimeTranscriptionStream::finish()
{
    return STTProviderKit::finishOnQueue(m_queue, weak_from_this(), &OpenAIRealtimeTranscriptionStream::beginFinish);
}

void OpenAIRealtimeTranscriptionStream::beginFinish(const Continuation<Transcript>& completion)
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
    const QByteArray rest = m_chunker.flush();
    if (!rest.isEmpty())
        appendChunk(rest, false);
    if (m_bytesIn == 0) {
        resolve(Transcript::empty(QStringLiteral("openai"), m_model, STTMode::streaming));
        return;
    }
    if (m_bytesSinceCommit >= 1) {
        m_finalCommitID = finalCommitID;
        emit(commitMessage(finalCommitID));
        m_bytesSinceCommit = 0;
    }
    if (m_phase == Phase::ready)
        m_timing.sent = now();
    else
        m_finalCommitQueued = true;
    emit(clearMessage);
    m_queue.asyncAfter(m_finishTimeout, [weak = weak_from_this()] {
        auto self = weak.lock();
        if (self && !self->m_done && self->m_continuation)
            self->resolve(STTError::timeout());
    });
    checkCompletion();
}

void OpenAIRealtimeTranscriptionStream::checkCompletion()
{
    if (!m_finishing || m_done || !m_continuation || !m_accumulator.cleared || !m_accumulator.pending().isEmpty())
        return;
    if (!m_accumulator.allFailed()) {
        resolve(m_accumulator.transcript(m_model));
        return;
    }
    QString message = QStringLiteral("transcription failed");
    for (const auto& id : m_accumulator.order) {
        if (m_accumulator.failures.contains(id)) {
            message = m_accumulator.failures.value(id);
            break;
        }
    }
    resolve(STTError::protocolError(QStringLiteral("OpenAI transcription failed: ") + message));
}

void OpenAIRealtimeTranscriptionStream::handleClose(int code, const std::optional<QString>& reason)
{
    if (m_done)
        return;
    if (m_finishing && m_accumulator.cleared && m_accumulator.pending().isEmpty()) {
        resolve(m_accumulator.transcript(m_model));
        return;
    }
    fail(STTError::connectionClosed(QStringLiteral("OpenAI socket closed (code ") + QString::number(code)
                                    + QStringLiteral(") ") + reason.value_or(QString())));
}

std::optional<Continuation<Transcript>> OpenAIRealtimeTranscriptionStream::takeContinuation()
{
    if (m_done)
        return std::nullopt;
    m_done = true;
    closeSocket();
    return std::exchange(m_continuation, std::nullopt);
}

void OpenAIRealtimeTranscriptionStream::resolve(const Transcript& transcript)
{
    if (const auto continuation = takeContinuation())
        continuation->resume(transcript);
}

void OpenAIRealtimeTranscriptionStream::resolve(const STTError& error)
{
    if (const auto continuation = takeContinuation())
        continuation->resumeThrowing(error);
}

void OpenAIRealtimeTranscriptionStream::fail(const STTError& error)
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

void OpenAIRealtimeTranscriptionStream::cancel()
{
    m_queue.async([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_cancelled = true;
        self->resolve(STTError::cancelled());
    });
}

void OpenAIRealtimeTranscriptionStream::closeSocket()
{
    if (m_socket) {
        m_socket->close();
        m_socket.reset();
    }
    m_outbox.clear();
}

STTFinishTiming OpenAIRealtimeTranscriptionStream::finishTiming()
{
    return m_queue.sync([this] { return m_timing; });
}

} // namespace tovik
