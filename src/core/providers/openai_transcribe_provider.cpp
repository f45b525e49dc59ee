#include "core/providers/openai_transcribe_provider.h"

#include "core/audio/pcm.h"
#include "core/keys/key_store.h"
#include "core/net/multipart.h"
#include "core/net/net.h"
#include "core/providers/openai_buffered_batch_stream.h"
#include "core/providers/openai_realtime_stream.h"
#include "core/providers/openai_transcribe_api.h"
#include "core/providers/server_session.h"
#include "core/providers/stt_kit_socket.h"

namespace tovik {

namespace {

bool startsWithAny(const QString& model, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes) {
        if (model.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

bool hasNoFileEndpoint(const QString& model)
{
    return startsWithAny(model, {"gpt-live-transcribe", "gpt-realtime"});
}

OpenAITranscribeProvider::StreamingMode defaultMode(const QString& model)
{
    return startsWithAny(model, {"gpt-transcribe", "gpt-live-transcribe", "gpt-realtime-whisper"})
               ? OpenAITranscribeProvider::StreamingMode::realtimeSession
               : OpenAITranscribeProvider::StreamingMode::bufferedBatch;
}

QByteArray bearer(const QString& key)
{
    return "Bearer " + key.toUtf8();
}

} // namespace

QString toString(OpenAITranscribeProvider::StreamingMode mode)
{
    return mode == OpenAITranscribeProvider::StreamingMode::realtimeSession ? QStringLiteral("realtimeSession")
                                                                           : QStringLiteral("bufferedBatch");
}

const QStringList& OpenAITranscribeProvider::models()
{
    static const QStringList list{QStringLiteral("gpt-transcribe"), QStringLiteral("gpt-4o-transcribe"),
                                  QStringLiteral("gpt-4o-mini-transcribe"), QStringLiteral("gpt-live-transcribe")};
    return list;
}

OpenAITranscribeProvider::OpenAITranscribeProvider(QString model, std::optional<StreamingMode> streamingMode,
                                                   std::optional<QString> stylePrompt, double finishTimeout,
                                                   double commitMinSegment, double commitMinQuiet)
    : m_model(std::move(model))
    , m_streamingMode(streamingMode.value_or(defaultMode(m_model)))
    , m_stylePrompt(std::move(stylePrompt))
    , m_finishTimeout(finishTimeout)
    , m_commitMinSegment(commitMinSegment)
    , m_commitMinQuiet(commitMinQuiet)
{
}

QString OpenAITranscribeProvider::id() const
{
    return QStringLiteral("openai/") + m_model;
}

QString OpenAITranscribeProvider::displayName() const
{
    return QStringLiteral("OpenAI ") + m_model;
}

bool OpenAITranscribeProvider::supportsStreaming() const
{
    return m_streamingMode == StreamingMode::realtimeSession;
}

bool OpenAITranscribeProvider::supportsBatch() const
{
    return !hasNoFileEndpoint(m_model);
}

std::optional<QUrl> OpenAITranscribeProvider::warmURL() const
{
    if (m_streamingMode == StreamingMode::bufferedBatch)
        return OpenAITranscribeAPI::batchURL();
    return std::nullopt;
}

std::shared_ptr<STTStream> OpenAITranscribeProvider::openStream(const STTOptions& options) const
{
    if (m_streamingMode == StreamingMode::bufferedBatch) {
        // The request looks the key up again; backend credentials do not count here.
        KeyStore::requireKey(APIService::openai);
        const OpenAITranscribeProvider engine = *this;
        return std::make_shared<OpenAIBufferedBatchStream>(
            m_model, options.sampleRate, m_finishTimeout,
            [engine, options](const QByteArray& pcm) { return engine.transcribe(pcm, options); });
    }
    const QString key = ProviderAuth::openAIRealtimeKey();
    HttpRequest request;
    request.url = OpenAITranscribeAPI::realtimeURL();
    request.timeout = 60;
    request.setHeader("Authorization", bearer(key));
    return OpenAIRealtimeTranscriptionStream::open(
        m_model, OpenAITranscribeAPI::sessionUpdateMessage(m_model, options, m_stylePrompt), options.sampleRate,
        m_finishTimeout, m_commitMinSegment, m_commitMinQuiet,
        STTProviderKit::WebSocketConnectionSocket::factory(std::move(request)));
}

Transcript OpenAITranscribeProvider::transcribe(const QByteArray& pcm, const STTOptions& options) const
{
    using namespace OpenAITranscribeAPI;
    if (hasNoFileEndpoint(m_model))
        throw STTError::protocolError(m_model + QStringLiteral(" has no file transcription endpoint; use openStream"));
    if (options.sampleRate <= 0 || double(pcm.size() / 2) / options.sampleRate < 0.1)
        return Transcript::empty(QStringLiteral("openai"), m_model, STTMode::batch);
    const QString key = KeyStore::requireKey(APIService::openai);

    Net::Multipart form;
    form.field(QStringLiteral("model"), m_model);
    form.field(QStringLiteral("response_format"), QStringLiteral("json"));
    if (const auto prompt = buildPrompt(m_model, options.keyterms, m_stylePrompt))
        form.field(QStringLiteral("prompt"), *prompt);
    if (takesKeywordList(m_model)) {
        for (const auto& word : sanitizeKeywords(options.keyterms))
            form.field(QStringLiteral("keywords[]"), word);
        for (const auto& hint : languageHints(options.languages))
            form.field(QStringLiteral("languages[]"), hint);
    }
    if (supportsLogprobs(m_model))
        form.field(QStringLiteral("include[]"), QStringLiteral("logprobs"));
    form.file(QStringLiteral("file"), QStringLiteral("audio.wav"), QStringLiteral("audio/wav"),
              PCM::wav(pcm, options.sampleRate));

    HttpRequest request;
    request.url = batchURL();
    request.method = "POST";
    request.timeout = 60;
    request.setHeader("Authorization", bearer(key));
    request.setHeader("Content-Type", form.contentType());
    request.body = form.finalized();
    const QByteArray body = Net::data(std::move(request)).await().body;
    return parseBatchResponse(body, m_model);
}

} // namespace tovik
