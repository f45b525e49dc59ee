#pragma once

#include "core/concurrency/task.h"
#include "core/net/http_request.h"
#include "core/providers/assemblyai_chunker.h"
#include "core/providers/assemblyai_messages.h"
#include "core/providers/stream_outcome.h"
#include "core/concurrency/serial_queue.h"
#include "core/net/stt_error.h"
#include "core/providers/stt_kit_socket.h"
#include "core/providers/stt_provider.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

// One live AssemblyAI transcription over a WebSocket. Audio goes out in chunks of 50 ms to
// one second; finish() flushes the rest, asks the service to end the turn and the session,
// and waits for its Termination (or a clean close) up to the time-out. Every field lives on
// the stream's own queue; the socket's callbacks and the timer hold the stream weakly. A
// stream dropped before its end says Terminate and closes its socket.
class AssemblyAIStream final : public STTStream, public std::enable_shared_from_this<AssemblyAIStream> {
public:
    enum class Phase { streaming, finishing, done };

    using Link = STTProviderKit::DataLink;

    // Connects to the live address of the request at once and returns.
    static std::shared_ptr<AssemblyAIStream> open(HttpRequest request, const QString& model, int sampleRate,
                                                  double timeout);
    ~AssemblyAIStream() override;

    void send(const QByteArray& pcm) override;
    Transcript finish() override;
    void cancel() override;
    // What was heard so far, in every phase; none while it is empty. Not from the queue.
    std::optional<Transcript> currentTranscript() override;

private:
    AssemblyAIStream(const QString& model, int sampleRate, double timeout);
    void attach(Link link);
    void receive(const QByteArray& message);
    void receiveClose(int code, const std::optional<QString>& reason);

    // On the queue.
    void ingest(const QByteArray& message);
    void closed(int code, const std::optional<QString>& reason);
    void beginFinish(const Continuation<Transcript>& waiter);
    void complete(STTProviderKit::StreamOutcome::Outcome outcome);
    Transcript transcriptSoFar() const;

    SerialQueue m_queue{QStringLiteral("tovik.stt.assemblyai")};
    QString m_requestedModel;
    double m_timeout;
    std::optional<Link> m_link;
    Phase m_phase = Phase::streaming;
    assemblyai::AudioChunker m_chunker;
    assemblyai::TurnAccumulator m_accumulator;
    std::optional<QString> m_echoedModel;
    STTProviderKit::StreamOutcome m_outcome;
    std::optional<QString> m_lastServerError;
};

} // namespace tovik
