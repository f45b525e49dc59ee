#pragma once

#include "core/concurrency/serial_queue.h"
#include "core/concurrency/task.h"
#include "core/net/http_request.h"
#include "core/providers/deepgram_messages.h"
#include "core/providers/stream_outcome.h"
#include "core/net/stt_error.h"
#include "core/providers/stt_kit_socket.h"
#include "core/providers/stt_provider.h"

#include <functional>
#include <memory>
#include <optional>

namespace tovik {

// One live Deepgram transcription over one WebSocket. Audio goes out as binary messages;
// finish() sends Finalize and CloseStream and waits, at most `timeout` seconds, for the
// service's Metadata or a normal close. Every field changes on the stream's own queue
// "tovik.stt.deepgram"; the connection's callbacks and the time-out hold the stream weakly.
class DeepgramStream final : public STTStream, public std::enable_shared_from_this<DeepgramStream> {
public:
    // The stream's hold on its socket.
    using Link = STTProviderKit::DataLink;
    // A socket that is not connected yet, and how to start connecting it.
    struct Connection {
        Link link;
        std::function<void()> connect;
    };
    using MessageHandler = std::function<void(const QByteArray&)>;
    using CloseHandler = std::function<void(int code, const std::optional<QString>& reason)>;
    // Makes the socket with the two callbacks, which it may call from any thread.
    using Connect = std::function<Connection(MessageHandler onMessage, CloseHandler onClose)>;

    enum class Phase { streaming, finishing, done };

    // Makes the stream and its socket, attaches the link and starts connecting.
    static std::shared_ptr<DeepgramStream> create(const Connect& connect, QString model, double timeout);
    // The same over a WebSocket connection for the request.
    static std::shared_ptr<DeepgramStream> create(const HttpRequest& request, QString model, double timeout);
    ~DeepgramStream() override;

    void send(const QByteArray& pcm) override;
    Transcript finish() override;
    void cancel() override;
    std::optional<Transcript> currentTranscript() override;
    STTFinishTiming finishTiming() override;

    // A received message or close of the socket, handed to the queue.
    void receive(const QByteArray& message);
    void receiveClose(int code, const std::optional<QString>& reason);

private:
    DeepgramStream(QString model, double timeout);
    void attach(Link link);

    // On the queue.
    void ingest(const QByteArray& message);
    void beginFinish(const Continuation<Transcript>& waiter);
    void complete(STTProviderKit::StreamOutcome::Outcome outcome);
    void closed(int code, const std::optional<QString>& reason);

    std::shared_ptr<SerialQueue> m_queue;
    QString m_model;
    double m_timeout;
    std::optional<Link> m_link;
    Phase m_phase = Phase::streaming;
    deepgram::Accumulator m_accumulator;
    STTProviderKit::StreamOutcome m_outcome;
    std::optional<QString> m_lastServerError;
    STTFinishTiming m_timing;
};

} // namespace tovik
