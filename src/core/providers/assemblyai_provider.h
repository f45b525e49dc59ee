#pragma once

#include "core/providers/stt_provider.h"

#include <QString>

namespace tovik {

// AssemblyAI's speech-to-text: live over a WebSocket with the streaming model, and one
// recording at a time with the batch model (upload, create, poll). The key is read anew for
// every request.
class AssemblyAIProvider final : public STTProvider {
public:
    AssemblyAIProvider(QString streamingModel, QString batchModel, double finishTimeout, double batchTimeout);

    // "assemblyai/" and the streaming model, then "+" and the batch model when it differs.
    QString id() const override;
    // "AssemblyAI <streaming> / <batch>".
    QString displayName() const override;
    // Throws STTError::missingAPIKey("AssemblyAI") before connecting when there is no key.
    std::shared_ptr<STTStream> openStream(const STTOptions& options) const override;
    // Throws STTError (missing key, HTTP status, protocol, time-out, cancelled) or the
    // transfer's own error.
    Transcript transcribe(const QByteArray& pcm, const STTOptions& options) const override;

    const QString& streamingModel() const { return m_streamingModel; }
    const QString& batchModel() const { return m_batchModel; }
    double finishTimeout() const { return m_finishTimeout; }
    double batchTimeout() const { return m_batchTimeout; }

private:
    QString m_streamingModel;
    QString m_batchModel;
    double m_finishTimeout;
    double m_batchTimeout;
};

} // namespace tovik
