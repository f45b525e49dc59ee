#pragma once

#include "core/providers/stt_provider.h"

#include <QString>

namespace tovik {

// ElevenLabs' Scribe speech-to-text: a realtime stream over a WebSocket, and one recording
// at a time in a multipart upload. The key is read anew for every request.
class ElevenLabsProvider final : public STTProvider {
public:
    static inline const QString defaultBatchModel = QStringLiteral("scribe_v2");
    static inline const QString defaultRealtimeModel = QStringLiteral("scribe_v2_realtime");

    ElevenLabsProvider(QString batchModel, QString realtimeModel, bool sendLanguageHints, double finishTimeout,
                       double finalCommitDelay);

    QString id() const override; // "elevenlabs/" and the batch model
    QString displayName() const override;
    // Throws STTError::missingAPIKey("ElevenLabs") before connecting when there is no key.
    std::shared_ptr<STTStream> openStream(const STTOptions& options) const override;
    // Under 0.1 s of audio gives an empty transcript without a request.
    Transcript transcribe(const QByteArray& pcm, const STTOptions& options) const override;

private:
    QString m_batchModel;
    QString m_realtimeModel;
    bool m_sendLanguageHints;
    double m_finishTimeout;
    double m_finalCommitDelay;
};

} // namespace tovik
