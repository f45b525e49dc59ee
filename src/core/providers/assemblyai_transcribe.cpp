#include "core/providers/assemblyai_provider.h"

#include "core/audio/pcm.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/task_context.h"
#include "core/keys/key_store.h"
#include "core/net/net.h"
#include "core/providers/assemblyai_batch.h"
#include "core/providers/speech_hosts.h"

#include <algorithm>

// One-request transcription: upload the recording as WAV, create a transcript of it, poll
// until it is finished.
namespace tovik {

namespace {

constexpr double firstWait = 0.25;
constexpr double waitGrowth = 1.5;
constexpr double longestWait = 2.0;

HttpRequest apiRequest(const QString& path, const QString& key)
{
    HttpRequest request;
    request.url = SpeechHosts::endpoint(SpeechHosts::assemblyAI(), path);
    request.timeout = 60;
    request.setHeader("Authorization", key.toUtf8());
    return request;
}

// The service's ids are letters, digits, "-" and "_"; anything else could leave the path.
bool isSafeID(const QString& id)
{
    return !id.isEmpty() && std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
               || c == u'_';
    });
}

QByteArray fetch(HttpRequest request)
{
    try {
        return Net::data(std::move(request)).await().body;
    } catch (const Cancelled&) {
        throw STTError::cancelled();
    }
}

void wait(double seconds)
{
    try {
        this_task::sleep(seconds);
    } catch (const Cancelled&) {
        throw STTError::cancelled();
    }
}

} // namespace

Transcript AssemblyAIProvider::transcribe(const QByteArray& pcm, const STTOptions& options) const
{
    using namespace assemblyai;
    const QString key = KeyStore::requireKey(APIService::assemblyai);

    HttpRequest upload = apiRequest(QStringLiteral("/v2/upload"), key);
    upload.method = "POST";
    upload.setHeader("Content-Type", "application/octet-stream");
    upload.body = PCM::wav(pcm, options.sampleRate);
    const QString audioURL = decode(readWireUpload, fetch(std::move(upload)), QStringLiteral("upload response")).uploadUrl;

    HttpRequest create = apiRequest(QStringLiteral("/v2/transcript"), key);
    create.method = "POST";
    create.setHeader("Content-Type", "application/json");
    create.body = batchRequestBody(audioURL, m_batchModel, options);
    QByteArray latest = fetch(std::move(create));
    WireStatus status = decode(readWireStatus, latest, QStringLiteral("transcript status"));

    // The upload's time does not count against the limit.
    const double deadline = Clock::current().uptime() + m_batchTimeout;
    double pause = firstWait;
    for (;;) {
        if (status.status == QLatin1String("completed"))
            return parseBatchTranscript(latest, m_batchModel);
        if (status.status == QLatin1String("error")) {
            throw STTError::protocolError(QStringLiteral("AssemblyAI transcript ") + status.id
                                          + QStringLiteral(" failed: ")
                                          + status.error.value_or(QStringLiteral("unknown error")));
        }
        if (Clock::current().uptime() > deadline)
            throw STTError::timeout();
        if (!isSafeID(status.id))
            throw STTError::protocolError(QStringLiteral("AssemblyAI: unusable transcript id"));
        wait(pause);
        latest = fetch(apiRequest(QStringLiteral("/v2/transcript/") + status.id, key));
        status = decode(readWireStatus, latest, QStringLiteral("transcript status"));
        pause = std::min(pause * waitGrowth, longestWait);
    }
}

} // namespace tovik
