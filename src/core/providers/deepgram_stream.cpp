#include "core/providers/deepgram_stream.h"

#include "core/concurrency/worker_pool.h"
#include "core/net/websocket_connection.h"
#include "core/providers/stt_kit_cancel.h"
#include "core/providers/stt_kit_socket.h"

namespace tovik {

std::shared_ptr<DeepgramStream> DeepgramStream::create(const Connect& connect, QString model, double timeout)
{
    std::shared_ptr<DeepgramStream> stream(new DeepgramStream(std::move(model), timeout));
    std::weak_ptr<DeepgramStream> weak = stream;
    auto connection = connect(
        [weak](const QByteArray& message) {
            if (auto self = weak.lock())
                self->receive(message);
        },
        [weak](int code, const std::optional<QString>& reason) {
            if (auto self = weak.lock())
                self->receiveClose(code, reason);
        });
    stream->attach(std::move(connection.link));
    connection.connect();
    return stream;
}

std::shared_ptr<DeepgramStream> DeepgramStream::create(const HttpRequest& request, QString model, double timeout)
{
    const Connect overWebSocket = [&request](MessageHandler onMessage, CloseHandler onClose) {
        const std::shared_ptr<WebSocketConnection> socket =
            STTProviderKit::connectionFor(request, std::move(onMessage), std::move(onClose));
        return Connection{STTProviderKit::linkTo(socket), [socket] { socket->connect(); }};
    };
    return create(overWebSocket, std::move(model), timeout);
}

DeepgramStream::DeepgramStream(QString model, double timeout)
    : m_queue(std::make_shared<SerialQueue>(QStringLiteral("tovik.stt.deepgram")))
    , m_model(std::move(model))
    , m_timeout(timeout)
{
}

DeepgramStream::~DeepgramStream()
{
    if (m_link)
        m_link->close();
    // The last holder may be one of the queue's own jobs; a queue cannot end itself.
    if (m_queue->isCurrent())
        detail::runOnWorker([queue = std::move(m_queue)] {});
}

void DeepgramStream::attach(Link link)
{
    m_queue->sync([&] { m_link = std::move(link); });
}

void DeepgramStream::send(const QByteArray& pcm)
{
    if (pcm.isEmpty())
        return;
    m_queue->async([weak = weak_from_this(), pcm] {
        auto self = weak.lock();
        if (self && self->m_phase == Phase::streaming && self->m_link)
            self->m_link->sendData(pcm);
    });
}

Transcript DeepgramStream::finish()
{
    return STTProviderKit::finishOnQueue(*m_queue, weak_from_this(), &DeepgramStream::beginFinish);
}

void DeepgramStream::cancel()
{
    m_queue->async([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->complete(STTError::cancelled());
    });
}

std::optional<Transcript> DeepgramStream::currentTranscript()
{
    return m_queue->sync([this]() -> std::optional<Transcript> {
        if (m_accumulator.text().isEmpty())
            return std::nullopt;
        return m_accumulator.transcript(m_model, STTMode::streaming);
    });
}

STTFinishTiming DeepgramStream::finishTiming()
{
    return m_queue->sync([this] { return m_timing; });
}

void DeepgramStream::receive(const QByteArray& message)
{
    m_queue->async([weak = weak_from_this(), message] {
        if (auto self = weak.lock())
            self->ingest(message);
    });
}

void DeepgramStream::receiveClose(int code, const std::optional<QString>& reason)
{
    m_queue->async([weak = weak_from_this(), code, reason] {
        if (auto self = weak.lock())
            self->closed(code, reason);
    });
}

void DeepgramStream::ingest(const QByteArray& message)
{
    if (m_phase == Phase::finishing && !m_timing.firstByte)
        m_timing.firstByte = Clock::current().uptime();
    if (m_phase == Phase::done)
        return;
    deepgram::Event event;
    try {
        event = deepgram::parseMessage(message);
    } catch (const STTError&) {
        return; // an unreadable message changes nothing
    }
    switch (event.kind) {
    case deepgram::Event::Kind::results:
        m_accumulator.ingest(event.segment);
        break;
    case deepgram::Event::Kind::metadata:
        if (m_phase == Phase::finishing)
            complete(m_accumulator.transcript(m_model, STTMode::streaming));
        break;
    case deepgram::Event::Kind::error:
        m_lastServerError = event.text;
        break;
    case deepgram::Event::Kind::other:
    case deepgram::Event::Kind::utteranceEnd:
    case deepgram::Event::Kind::speechStarted:
        break;
    }
}

void DeepgramStream::beginFinish(const Continuation<Transcript>& waiter)
{
    if (!m_outcome.wait(waiter))
        return;
    m_phase = Phase::finishing;
    m_timing.sent = Clock::current().uptime();
    if (m_link) {
        m_link->sendText(QStringLiteral(R"({"type":"Finalize"})"));
        m_link->sendText(QStringLiteral(R"({"type":"CloseStream"})"));
    }
    m_queue->asyncAfter(m_timeout, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->complete(STTError::timeout());
    });
}

void DeepgramStream::complete(STTProviderKit::StreamOutcome::Outcome outcome)
{
    if (!m_outcome.settle(std::move(outcome)))
        return;
    m_phase = Phase::done;
    if (m_link)
        m_link->close();
    m_outcome.answer();
}

void DeepgramStream::closed(int code, const std::optional<QString>& reason)
{
    if (m_phase == Phase::done)
        return;
    if (m_phase == Phase::finishing && code == 1000) {
        complete(m_accumulator.transcript(m_model, STTMode::streaming));
        return;
    }
    complete(STTError::connectionClosed(QStringLiteral("Deepgram: ")
                                        + STTProviderKit::closeDetails(code, reason, m_lastServerError)));
}

} // namespace tovik
