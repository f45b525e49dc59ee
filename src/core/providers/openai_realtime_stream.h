#pragma once

#include "core/providers/openai_linear_resampler.h"
#include "core/providers/openai_transcribe_api.h"
#include "core/providers/realtime_socket_stream.h"
#include "core/providers/stt_kit_audio.h"
#include "core/providers/stt_kit_socket.h"

#include <QString>
#include <memory>
#include <optional>

namespace tovik {

// One live transcription with OpenAI's realtime transcription session. Audio is cut into
// pieces of 100 ms, resampled to 24 kHz and sent as it comes; the stream commits the buffer
// itself at pauses (the session has no turn detection). finish() sends the rest, a final
// commit and a clear, and waits until the clear is acknowledged and every committed item is
// completed or failed.
class OpenAIRealtimeTranscriptionStream final : public RealtimeSocketStream {
public:
    enum class Phase { connecting, configuring, ready };

    // Makes the socket with `socketFactory` and opens it at once.
    static std::shared_ptr<OpenAIRealtimeTranscriptionStream> open(const QString& model, const QString& sessionUpdate,
                                                                   int inputSampleRate, double finishTimeout,
                                                                   double commitMinSegment, double commitMinQuiet,
                                                                   const STTProviderKit::SocketFactory& socketFactory);

    // Not from the queue.
    STTFinishTiming finishTiming() override;

private:
    OpenAIRealtimeTranscriptionStream(const QString& model, const QString& sessionUpdate, int inputSampleRate,
                                      double finishTimeout, double commitMinSegment, double commitMinQuiet);

    void receive(const QByteArray& bytes) override;

    // On the queue.
    void handle(const OpenAITranscribeAPI::RealtimeEvent& event);
    void handleClose(int code, const std::optional<QString>& reason) override;
    void sendPiece(const QByteArray& piece) override;
    void appendChunk(const QByteArray& piece, bool allowPlanner);
    void startFinishing() override;
    void checkCompletion();

    QString m_model;
    QString m_sessionUpdate;
    int m_inputSampleRate;
    Phase m_phase = Phase::connecting;
    OpenAITranscribeAPI::LinearResampler m_resampler;
    STTProviderKit::SilenceCommitPlanner m_planner;
    OpenAITranscribeAPI::RealtimeAccumulator m_accumulator;
    qsizetype m_bytesIn = 0;
    qsizetype m_bytesSinceCommit = 0;
    int m_commitCounter = 0;
    std::optional<QString> m_finalCommitID;
    STTFinishTiming m_timing;
    bool m_finalCommitQueued = false;
};

} // namespace tovik
