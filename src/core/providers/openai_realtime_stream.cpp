#include "core/providers/openai_realtime_stream.h"

#include "core/concurrency/clock.h"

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
    : RealtimeSocketStream(QStringLiteral("tovik.openai.realtime"), inputSampleRate, finishTimeout)
    , m_model(model)
    , m_sessionUpdate(sessionUpdate)
    , m_inputSampleRate(inputSampleRate)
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
    stream->connect(socketFactory);
    return stream;
}

void OpenAIRealtimeTranscriptionStream::receive(const QByteArray& bytes)
{
    if (auto event = OpenAITranscribeAPI::parseRealtimeEvent(bytes))
        onQueue([this, event = std::move(*event)] { handle(event); });
}

void OpenAIRealtimeTranscriptionStream::handle(const OpenAITranscribeAPI::RealtimeEvent& event)
{
    if (done())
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
        sendNow(m_sessionUpdate);
        return;
    case Kind::sessionUpdated:
        if (m_phase != Phase::configuring)
            return;
        m_phase = Phase::ready;
        m_timing.ready = now();
        openOutbox();
        if (m_finalCommitQueued)
            m_timing.sent = m_timing.ready;
        return;
    default:
        m_accumulator.apply(event);
        checkCompletion();
        return;
    }
}

void OpenAIRealtimeTranscriptionStream::sendPiece(const QByteArray& piece)
{
    appendChunk(piece, true);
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

void OpenAIRealtimeTranscriptionStream::startFinishing()
{
    const QByteArray rest = flushAudio();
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
    armFinishTimeout();
    checkCompletion();
}

void OpenAIRealtimeTranscriptionStream::checkCompletion()
{
    if (!finishing() || done() || !awaitingAnswer() || !m_accumulator.cleared || !m_accumulator.pending().isEmpty())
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
    if (done())
        return;
    if (finishing() && m_accumulator.cleared && m_accumulator.pending().isEmpty()) {
        resolve(m_accumulator.transcript(m_model));
        return;
    }
    fail(STTError::connectionClosed(QStringLiteral("OpenAI socket closed (code ") + QString::number(code)
                                    + QStringLiteral(") ") + reason.value_or(QString())));
}

STTFinishTiming OpenAIRealtimeTranscriptionStream::finishTiming()
{
    return queue().sync([this] { return m_timing; });
}

} // namespace tovik
