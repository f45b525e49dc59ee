#pragma once

#include "core/concurrency/task.h"
#include "core/providers/openai_linear_resampler.h"
#include "core/providers/openai_transcribe_api.h"
#include "core/concurrency/serial_queue.h"
#include "core/providers/stt_error.h"
#include "core/providers/stt_kit_audio.h"
#include "core/providers/stt_kit_socket.h"
#include "core/providers/stt_provider.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tovik {

// One live transcription with OpenAI's realtime transcription session. Audio is cut into
// pieces of 100 ms, resampled to 24 kHz and sent as it comes; the stream commits the buffer
// itself at pauses (the session has no turn detection). finish() sends the rest, a final
// commit and a clear, and waits until the clear is acknowledged and every committed item is
// completed or failed. Every field lives on the stream's own queue; the socket's callbacks
// and the timer hold the stream weakly. A stream dropped before its end closes its socket.
class OpenAIRealtimeTranscriptionStream final
    : public STTStream,
      public std::enable_shared_from_this<OpenAIRealtimeTranscriptionStream> {
public:
    enum class Phase { connecting, configuring, ready };

    // Makes the socket with `socketFactory` and opens it at once.
    static std::shared_ptr<OpenAIRealtimeTranscriptionStream> open(const QString& model, const QString& sessionUpdate,
                                                                   int inputSampleRate, double finishTimeout,
                                                                   double commitMinSegment, double commitMinQuiet,
                                                                   const STTProviderKit::SocketFactory& socketFactory);
    ~OpenAIRealtimeTranscriptionStream() override;

    void send(const QByteArray& pcm) override;
    Transcript finish() override;
    void cancel() override;
    // Not from the queue.
    STTFinishTiming finishTiming() override;

private:
    OpenAIRealtimeTranscriptionStream(const QString& model, const QString& sessionUpdate, int inputSampleRate,
                                      double finishTimeout, double commitMinSegment, double commitMinQuiet);

    // On the queue.
    void handle(const OpenAITranscribeAPI::RealtimeEvent& event);
    void handleClose(int code, const std::optional<QString>& reason);
    void appendChunk(const QByteArray& piece, bool allowPlanner);
    void beginFinish(const Continuation<Transcript>& completion);
    void checkCompletion();
    void resolve(const Transcript& transcript);
    void resolve(const STTError& error);
    void emit(const QString& text);
    void fail(const STTError& error);
    void closeSocket();
    std::optional<Continuation<Transcript>> takeContinuation();

    SerialQueue m_queue{QStringLiteral("tovik.openai.realtime")};
    QString m_model;
    QString m_sessionUpdate;
    int m_inputSampleRate;
    double m_finishTimeout;
    std::shared_ptr<STTProviderKit::Socket> m_socket;
    Phase m_phase = Phase::connecting;
    QStringList m_outbox;
    STTProviderKit::Chunker m_chunker;
    OpenAITranscribeAPI::LinearResampler m_resampler;
    STTProviderKit::SilenceCommitPlanner m_planner;
    OpenAITranscribeAPI::RealtimeAccumulator m_accumulator;
    qsizetype m_bytesIn = 0;
    qsizetype m_bytesSinceCommit = 0;
    int m_commitCounter = 0;
    std::optional<QString> m_finalCommitID;
    bool m_finishing = false;
    bool m_done = false;
    bool m_cancelled = false;
    std::optional<STTError> m_failure;
    std::optional<Continuation<Transcript>> m_continuation;
    STTFinishTiming m_timing;
    bool m_finalCommitQueued = false;
};

} // namespace tovik
