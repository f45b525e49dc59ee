#include "core/providers/assemblyai_stream.h"

#include "core/net/websocket_connection.h"
#include "core/providers/stt_kit_cancel.h"
#include "core/providers/stt_kit_socket.h"

namespace tovik {

namespace {

const QString forceEndpoint = QStringLiteral(R"({"type":"ForceEndpoint"})");
const QString terminate = QStringLiteral(R"({"type":"Terminate"})");

} // namespace

AssemblyAIStream::AssemblyAIStream(const QString& model, int sampleRate, double timeout)
    : m_requestedModel(model)
    , m_timeout(timeout)
    , m_chunker(assemblyai::AudioChunker::forSampleRate(sampleRate))
{
}

std::shared_ptr<AssemblyAIStream> AssemblyAIStream::open(HttpRequest request, const QString& model, int sampleRate,
                                                         double timeout)
{
    std::shared_ptr<AssemblyAIStream> stream(new AssemblyAIStream(model, sampleRate, timeout));
    const std::weak_ptr<AssemblyAIStream> weak = stream;
    const std::shared_ptr<WebSocketConnection> connection = STTProviderKit::connectionFor(
        std::move(request),
        [weak](const QByteArray& message) {
            if (auto self = weak.lock())
                self->receive(message);
        },
        [weak](int code, const std::optional<QString>& reason) {
            if (auto self = weak.lock())
                self->receiveClose(code, reason);
        });
    stream->attach(STTProviderKit::linkTo(connection));
    connection->connect();
    return stream;
}

AssemblyAIStream::~AssemblyAIStream()
{
    // Nothing else holds the stream now, so its fields may be read here.
    if (m_link) {
        m_link->sendText(terminate);
        m_link->close();
    }
}

void AssemblyAIStream::attach(Link link)
{
    m_queue.sync([&] { m_link = std::move(link); });
}

void AssemblyAIStream::send(const QByteArray& pcm)
{
    if (pcm.isEmpty())
        return;
    m_queue.async([weak = weak_from_this(), pcm] {
        auto self = weak.lock();
        if (!self || self->m_phase != Phase::streaming)
            return;
        for (const auto& chunk : self->m_chunker.append(pcm))
            self->m_link->sendData(chunk);
    });
}

void AssemblyAIStream::receive(const QByteArray& message)
{
    m_queue.async([weak = weak_from_this(), message] {
        if (auto self = weak.lock())
            self->ingest(message);
    });
}

void AssemblyAIStream::receiveClose(int code, const std::optional<QString>& reason)
{
    m_queue.async([weak = weak_from_this(), code, reason] {
        if (auto self = weak.lock())
            self->closed(code, reason);
    });
}

void AssemblyAIStream::ingest(const QByteArray& message)
{
    if (m_phase == Phase::done)
        return;
    assemblyai::Event event;
    try {
        event = assemblyai::parseMessage(message);
    } catch (const STTError&) {
        return; // a message that does not parse changes nothing
    }
    using Kind = assemblyai::Event::Kind;
    switch (event.kind) {
    case Kind::begin:
        if (event.model && !event.model->isEmpty())
            m_echoedModel = event.model;
        break;
    case Kind::turn:
        m_accumulator.ingest(event.turn);
        break;
    case Kind::termination:
        if (m_phase == Phase::finishing) {
            complete(transcriptSoFar());
        } else {
            QString text = QStringLiteral("AssemblyAI ended the session early");
            if (m_lastServerError)
                text += QStringLiteral(": ") + *m_lastServerError;
            complete(STTError::connectionClosed(text));
        }
        break;
    case Kind::error:
        m_lastServerError = event.code ? QString::number(*event.code) + u' ' + event.text : event.text;
        break;
    case Kind::other:
    case Kind::speechStarted:
        break;
    }
}

void AssemblyAIStream::closed(int code, const std::optional<QString>& reason)
{
    if (m_phase == Phase::done)
        return;
    if (m_phase == Phase::finishing && code == 1000 && !m_lastServerError) {
        complete(transcriptSoFar());
        return;
    }
    complete(STTError::connectionClosed(QStringLiteral("AssemblyAI: ")
                                        + STTProviderKit::closeDetails(code, reason, m_lastServerError)));
}

Transcript AssemblyAIStream::finish()
{
    return STTProviderKit::finishOnQueue(m_queue, weak_from_this(), &AssemblyAIStream::beginFinish);
}

void AssemblyAIStream::beginFinish(const Continuation<Transcript>& waiter)
{
    if (!m_outcome.wait(waiter))
        return;
    m_phase = Phase::finishing;
    if (const auto rest = m_chunker.flush())
        m_link->sendData(*rest);
    m_link->sendText(forceEndpoint);
    m_link->sendText(terminate);
    m_queue.asyncAfter(m_timeout, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->complete(STTError::timeout());
    });
}

void AssemblyAIStream::complete(STTProviderKit::StreamOutcome::Outcome outcome)
{
    if (!m_outcome.settle(std::move(outcome)))
        return;
    m_phase = Phase::done;
    m_link->close();
    m_outcome.answer();
}

void AssemblyAIStream::cancel()
{
    m_queue.async([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->complete(STTError::cancelled());
    });
}

std::optional<Transcript> AssemblyAIStream::currentTranscript()
{
    return m_queue.sync([this]() -> std::optional<Transcript> {
        const Transcript transcript = transcriptSoFar();
        return transcript.text.isEmpty() ? std::nullopt : std::optional(transcript);
    });
}

Transcript AssemblyAIStream::transcriptSoFar() const
{
    return m_accumulator.transcript(m_echoedModel.value_or(m_requestedModel), STTMode::streaming);
}

} // namespace tovik
