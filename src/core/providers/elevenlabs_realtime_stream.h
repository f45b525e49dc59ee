#pragma once

#include "core/concurrency/task.h"
#include "core/providers/elevenlabs_scribe.h"
#include "core/concurrency/serial_queue.h"
#include "core/providers/stt_error.h"
#include "core/providers/stt_kit_audio.h"
#include "core/providers/stt_kit_socket.h"
#include "core/providers/stt_provider.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tovik {

// One live transcription with ElevenLabs' realtime Scribe service in manual-commit mode:
// audio goes out in pieces of 0.1 s, a commit is asked for at a pause after 20 s or after
// 30 s of audio, and once more for the rest when finishing; the answers to the commits make
// the transcript. Audio made before the service says the session started waits in order.
// Every field lives on the stream's own queue; the socket's callbacks and the timers hold
// the stream weakly. A stream dropped before its end closes its socket.
class ElevenLabsRealtimeStream final : public STTStream,
                                       public std::enable_shared_from_this<ElevenLabsRealtimeStream> {
public:
    // Makes the socket with `socketFactory` and opens it at once.
    static std::shared_ptr<ElevenLabsRealtimeStream> open(const QString& model, int sampleRate, double finishTimeout,
                                                          double finalCommitDelay,
                                                          const STTProviderKit::SocketFactory& socketFactory);
    ~ElevenLabsRealtimeStream() override;

    void send(const QByteArray& pcm) override;
    Transcript finish() override;
    void cancel() override;

private:
    ElevenLabsRealtimeStream(const QString& model, int sampleRate, double finishTimeout, double finalCommitDelay);

    // On the queue.
    void handle(const ElevenLabsScribe::RealtimeEvent& event);
    void handleClose(int code, const std::optional<QString>& reason);
    void sendChunk(const QByteArray& piece, bool commit, bool allowPlanner);
    void emit(const QString& text);
    void beginFinish(const Continuation<Transcript>& completion);
    void checkCompletion();
    void resolve(const Transcript& transcript);
    void resolve(const STTError& error);
    void fail(const STTError& error);
    void closeSocket();
    std::optional<Continuation<Transcript>> takeContinuation();
    Transcript accumulated() const;

    SerialQueue m_queue{QStringLiteral("tovik.elevenlabs.realtime")};
    QString m_model;
    int m_sampleRate;
    double m_finishTimeout;
    double m_finalCommitDelay;
    std::shared_ptr<STTProviderKit::Socket> m_socket;
    bool m_sessionStarted = false;
    QStringList m_outbox;
    STTProviderKit::Chunker m_chunker;
    STTProviderKit::SilenceCommitPlanner m_planner{20.0, 30.0, -42.0f, 0.2};
    ElevenLabsScribe::Accumulator m_accumulator;
    QList<double> m_segmentStarts{0.0};
    double m_secondsSent = 0;
    qsizetype m_bytesSent = 0;
    qsizetype m_bytesSinceCommit = 0;
    int m_commitsSent = 0;
    bool m_finishing = false;
    bool m_finalCommitPending = false;
    bool m_graceScheduled = false;
    bool m_done = false;
    bool m_cancelled = false;
    std::optional<STTError> m_failure;
    std::optional<Continuation<Transcript>> m_continuation;
};

} // namespace tovik
