#pragma once

#include "core/providers/elevenlabs_scribe.h"
#include "core/providers/realtime_socket_stream.h"
#include "core/providers/stt_kit_audio.h"
#include "core/providers/stt_kit_socket.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace tovik {

// One live transcription with ElevenLabs' realtime Scribe service in manual-commit mode:
// audio goes out in pieces of 0.1 s, a commit is asked for at a pause after 20 s or after
// 30 s of audio, and once more for the rest when finishing; the answers to the commits make
// the transcript. Audio made before the service says the session started waits in order.
class ElevenLabsRealtimeStream final : public RealtimeSocketStream {
public:
    // Makes the socket with `socketFactory` and opens it at once.
    static std::shared_ptr<ElevenLabsRealtimeStream> open(const QString& model, int sampleRate, double finishTimeout,
                                                          double finalCommitDelay,
                                                          const STTProviderKit::SocketFactory& socketFactory);

private:
    ElevenLabsRealtimeStream(const QString& model, int sampleRate, double finishTimeout, double finalCommitDelay);

    void receive(const QByteArray& bytes) override;

    // On the queue.
    void handle(const ElevenLabsScribe::RealtimeEvent& event);
    void handleClose(int code, const std::optional<QString>& reason) override;
    void sendPiece(const QByteArray& piece) override;
    void sendChunk(const QByteArray& piece, bool commit, bool allowPlanner);
    void startFinishing() override;
    void checkCompletion();
    Transcript accumulated() const;

    QString m_model;
    int m_sampleRate;
    double m_finalCommitDelay;
    STTProviderKit::SilenceCommitPlanner m_planner{20.0, 30.0, -42.0f, 0.2};
    ElevenLabsScribe::Accumulator m_accumulator;
    QList<double> m_segmentStarts{0.0};
    double m_secondsSent = 0;
    qsizetype m_bytesSent = 0;
    qsizetype m_bytesSinceCommit = 0;
    int m_commitsSent = 0;
    bool m_finalCommitPending = false;
    bool m_graceScheduled = false;
};

} // namespace tovik
