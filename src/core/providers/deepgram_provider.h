#pragma once

#include "core/providers/deepgram_messages.h"
#include "core/providers/stt_provider.h"

#include <QList>
#include <QUrl>
#include <optional>
#include <utility>

namespace tovik {

// The Deepgram engine: a live stream over WebSocket (DeepgramStream) and one-request
// transcription over HTTPS, both on "/v1/listen" of the Deepgram API host (a setting).
// The user's own key is read anew for every request.
class DeepgramProvider final : public STTProvider {
public:
    using WireWord = deepgram::WireWord;
    using WireAlternative = deepgram::WireAlternative;
    using WireChannel = deepgram::WireChannel;
    using Segment = deepgram::Segment;
    using Event = deepgram::Event;
    using Accumulator = deepgram::Accumulator;
    using QueryPairs = QList<std::pair<QString, QString>>;

    // The most key terms one request carries.
    static constexpr int maxKeyterms = 100;
    // The service's key-term token limit; the selection spends at most 450 of it.
    static constexpr int keytermTokenLimit = 500;
    // The endpointing of the registered multilingual engine, in milliseconds.
    static constexpr int codeSwitchingEndpointingMs = 100;

    DeepgramProvider(QString model, QString language, bool interimResults, std::optional<int> endpointingMs,
                     double finishTimeout);

    const QString& model() const { return m_model; }
    const QString& language() const { return m_language; }
    bool interimResults() const { return m_interimResults; }
    std::optional<int> endpointingMs() const { return m_endpointingMs; }
    double finishTimeout() const { return m_finishTimeout; }
    // model-language ("nova-3-multi"): the model every transcript of this engine carries.
    QString variant() const;

    QString id() const override;
    QString displayName() const override;
    // Throws STTError::missingAPIKey("Deepgram") before connecting when there is no key.
    std::shared_ptr<STTStream> openStream(const STTOptions& options) const override;
    Transcript transcribe(const QByteArray& pcm, const STTOptions& options) const override;

    // wss://<host>/v1/listen and https://<host>/v1/listen.
    static QUrl streamingEndpoint();
    static QUrl batchEndpoint();
    // The addresses of the two requests, query included.
    QUrl streamingURL(const STTOptions& options) const;
    QUrl batchURL(const STTOptions& options) const;

    // The key terms to send: split at commas, semicolons and line breaks, spaces collapsed,
    // first spelling of each phrase (ignoring case), within a budget of 450 estimated tokens
    // and at most maxKeyterms phrases.
    static QStringList limitKeyterms(const QStringList& terms);
    // key=value pairs joined with "&", both percent-encoded outside the unreserved characters.
    static QString encodeQuery(const QueryPairs& pairs);

    static Event parseMessage(const QByteArray& message) { return deepgram::parseMessage(message); }
    static Transcript parseBatchResponse(const QByteArray& body, const QString& model)
    {
        return deepgram::parseBatchResponse(body, model);
    }
    static QStringList rankLanguages(const QList<TranscriptWord>& words, const QStringList& fallback)
    {
        return deepgram::rankLanguages(words, fallback);
    }

private:
    QueryPairs keytermPairs(const STTOptions& options) const;

    QString m_model;
    QString m_language;
    bool m_interimResults;
    std::optional<int> m_endpointingMs;
    double m_finishTimeout;
};

} // namespace tovik
