#include "core/providers/elevenlabs_provider.h"

#include "core/audio/pcm.h"
#include "core/keys/key_store.h"
#include "core/net/multipart.h"
#include "core/net/net.h"
#include "core/providers/elevenlabs_realtime_stream.h"
#include "core/providers/elevenlabs_scribe.h"
#include "core/providers/stt_kit_socket.h"

namespace tovik {

ElevenLabsProvider::ElevenLabsProvider(QString batchModel, QString realtimeModel, bool sendLanguageHints,
                                       double finishTimeout, double finalCommitDelay)
    : m_batchModel(std::move(batchModel))
    , m_realtimeModel(std::move(realtimeModel))
    , m_sendLanguageHints(sendLanguageHints)
    , m_finishTimeout(finishTimeout)
    , m_finalCommitDelay(finalCommitDelay)
{
}

QString ElevenLabsProvider::id() const
{
    return QStringLiteral("elevenlabs/") + m_batchModel;
}

QString ElevenLabsProvider::displayName() const
{
    return QStringLiteral("ElevenLabs Scribe v2");
}

std::shared_ptr<STTStream> ElevenLabsProvider::openStream(const STTOptions& options) const
{
    const QString key = KeyStore::requireKey(APIService::elevenlabs);
    HttpRequest request;
    request.url = ElevenLabsScribe::realtimeURL(m_realtimeModel, options, m_sendLanguageHints);
    request.timeout = 60;
    request.setHeader("xi-api-key", key.toUtf8());
    return ElevenLabsRealtimeStream::open(m_realtimeModel, options.sampleRate, m_finishTimeout, m_finalCommitDelay,
                                         STTProviderKit::WebSocketConnectionSocket::factory(std::move(request)));
}

Transcript ElevenLabsProvider::transcribe(const QByteArray& pcm, const STTOptions& options) const
{
    if (options.sampleRate <= 0 || double(pcm.size() / 2) / options.sampleRate < 0.1)
        return Transcript::empty(QStringLiteral("elevenlabs"), m_batchModel, STTMode::batch);
    const QString key = KeyStore::requireKey(APIService::elevenlabs);

    Net::Multipart form;
    form.field(QStringLiteral("model_id"), m_batchModel);
    form.field(QStringLiteral("timestamps_granularity"), QStringLiteral("word"));
    form.field(QStringLiteral("tag_audio_events"), QStringLiteral("false"));
    form.field(QStringLiteral("no_verbatim"), QStringLiteral("false"));
    form.field(QStringLiteral("diarize"), QStringLiteral("false"));
    for (const auto& term : ElevenLabsScribe::sanitizeKeyterms(options.keyterms, 100, 49, 5))
        form.field(QStringLiteral("keyterms"), term);
    if (options.sampleRate == PCM::sampleRate) {
        form.field(QStringLiteral("file_format"), QStringLiteral("pcm_s16le_16"));
        form.file(QStringLiteral("file"), QStringLiteral("audio.pcm"), QStringLiteral("application/octet-stream"), pcm);
    } else {
        form.file(QStringLiteral("file"), QStringLiteral("audio.wav"), QStringLiteral("audio/wav"),
                  PCM::wav(pcm, options.sampleRate));
    }

    HttpRequest request;
    request.url = ElevenLabsScribe::batchEndpoint();
    request.method = "POST";
    request.timeout = 60;
    request.setHeader("xi-api-key", key.toUtf8());
    request.setHeader("Content-Type", form.contentType());
    request.setHeader("Accept", "application/json");
    request.body = form.finalized();
    const QByteArray body = Net::data(std::move(request)).await().body;
    return ElevenLabsScribe::parseBatchResponse(body, m_batchModel);
}

} // namespace tovik
