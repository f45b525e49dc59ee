#include "core/providers/elevenlabs_realtime_stream.h"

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
    : RealtimeSocketStream(QStringLiteral("tovik.elevenlabs.realtime"), sampleRate, finishTimeout)
    , m_model(model)
    , m_sampleRate(sampleRate)
    , m_finalCommitDelay(finalCommitDelay)
{
}

std::shared_ptr<ElevenLabsRealtimeStream> ElevenLabsRealtimeStream::open(
    const QString& model, int sampleRate, double finishTimeout, double finalCommitDelay,
    const STTProviderKit::SocketFactory& socketFactory)
{
    std::shared_ptr<ElevenLabsRealtimeStream> stream(
        new ElevenLabsRealtimeStream(model, sampleRate, finishTimeout, finalCommitDelay));
    stream->connect(socketFactory);
    return stream;
}

void ElevenLabsRealtimeStream::receive(const QByteArray& bytes)
{
    // Decoded on the connection's side; only the state change hops to the queue.
    if (auto event = ElevenLabsScribe::parseRealtimeEvent(bytes))
        onQueue([this, event = std::move(*event)] { handle(event); });
}

void ElevenLabsRealtimeStream::sendPiece(const QByteArray& piece)
{
    sendChunk(piece, false, true);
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

void ElevenLabsRealtimeStream::handle(const ElevenLabsScribe::RealtimeEvent& event)
{
    if (done())
        return;
    using Kind = ElevenLabsScribe::RealtimeEvent::Kind;
    switch (event.kind) {
    case Kind::error:
        fail(STTError::protocolError(QStringLiteral("ElevenLabs ") + event.type + QStringLiteral(": ") + event.text));
        return;
    case Kind::sessionStarted:
        if (!outboxOpen())
            openOutbox();
        return;
    default:
        m_accumulator.apply(event);
        checkCompletion();
        return;
    }
}

void ElevenLabsRealtimeStream::startFinishing()
{
    const QByteArray tail = flushAudio();
    if (m_bytesSent + tail.size() == 0) {
        resolve(Transcript::empty(QStringLiteral("elevenlabs"), m_model, STTMode::streaming));
        return;
    }
    if (m_bytesSinceCommit + tail.size() >= 1) {
        if (m_finalCommitDelay > 0) {
            if (!tail.isEmpty())
                sendChunk(tail, false, false);
            m_finalCommitPending = true;
            after(m_finalCommitDelay, [this] {
                if (done())
                    return;
                m_finalCommitPending = false;
                if (m_bytesSinceCommit >= 1)
                    sendChunk({}, true, false);
                checkCompletion();
            });
        } else {
            sendChunk(tail, true, false);
        }
    }
    armFinishTimeout();
    checkCompletion();
}

void ElevenLabsRealtimeStream::checkCompletion()
{
    if (!finishing() || done() || m_finalCommitPending || !awaitingAnswer())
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
    after(graceForWordLists, [this] {
        if (!done() && awaitingAnswer())
            resolve(accumulated());
    });
}

void ElevenLabsRealtimeStream::handleClose(int code, const std::optional<QString>& reason)
{
    if (done())
        return;
    if (finishing() && !m_finalCommitPending && m_accumulator.segments.size() >= m_commitsSent) {
        resolve(accumulated());
        return;
    }
    fail(STTError::connectionClosed(QStringLiteral("ElevenLabs socket closed (code ") + QString::number(code)
                                    + QStringLiteral(") ") + reason.value_or(QString())));
}

Transcript ElevenLabsRealtimeStream::accumulated() const
{
    return m_accumulator.transcript(m_model, m_segmentStarts);
}

} // namespace tovik
