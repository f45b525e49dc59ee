#pragma once

#include "core/providers/stt_provider.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace tovik {

// OpenAI's transcription models: live over a realtime transcription session, or (for models
// without one) by gathering the audio and sending it in one request when the key is let go.
class OpenAITranscribeProvider final : public STTProvider {
public:
    enum class StreamingMode { realtimeSession, bufferedBatch };

    static inline const QString defaultModel = QStringLiteral("gpt-transcribe");
    static inline const QString defaultStylePrompt =
        QStringLiteral("Um, okay, so, uh, I'm dictating this, eh, a veces en español, este, and sometimes in English.");
    static const QStringList& models();

    // With no mode given: realtimeSession for models beginning "gpt-transcribe",
    // "gpt-live-transcribe" or "gpt-realtime-whisper", bufferedBatch for the others.
    OpenAITranscribeProvider(QString model, std::optional<StreamingMode> streamingMode,
                             std::optional<QString> stylePrompt, double finishTimeout, double commitMinSegment,
                             double commitMinQuiet);

    QString id() const override;          // "openai/" and the model
    QString displayName() const override; // "OpenAI " and the model
    bool supportsStreaming() const override;
    bool supportsBatch() const override;
    // Realtime: the backend's OpenAI key while fresh, else the user's own; buffered: the
    // user's own key must exist. Throws STTError::missingAPIKey("OpenAI").
    std::shared_ptr<STTStream> openStream(const STTOptions& options) const override;
    // Under 0.1 s of audio gives an empty transcript without a key or a request.
    Transcript transcribe(const QByteArray& pcm, const STTOptions& options) const override;
    // The batch endpoint in the buffered mode.
    std::optional<QUrl> warmURL() const override;

    const QString& model() const { return m_model; }
    StreamingMode streamingMode() const { return m_streamingMode; }
    double commitMinSegment() const { return m_commitMinSegment; }
    double commitMinQuiet() const { return m_commitMinQuiet; }

private:
    QString m_model;
    StreamingMode m_streamingMode;
    std::optional<QString> m_stylePrompt;
    double m_finishTimeout;
    double m_commitMinSegment;
    double m_commitMinQuiet;
};

QString toString(OpenAITranscribeProvider::StreamingMode mode); // "realtimeSession", "bufferedBatch"

} // namespace tovik
