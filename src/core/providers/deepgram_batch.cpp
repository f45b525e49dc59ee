#include "core/providers/deepgram_provider.h"

#include "core/audio/pcm.h"
#include "core/net/net.h"
#include "core/providers/server_session.h"
#include "core/net/stt_error.h"

namespace tovik {

Transcript DeepgramProvider::transcribe(const QByteArray& pcm, const STTOptions& options) const
{
    const QString authorization = ProviderAuth::deepgram();
    HttpRequest request;
    request.url = batchURL(options);
    request.method = "POST";
    request.timeout = 60;
    request.setHeader("Authorization", authorization.toUtf8());
    request.setHeader("Content-Type", "audio/wav");
    request.body = PCM::wav(pcm, options.sampleRate);
    NetReply reply;
    try {
        reply = Net::data(std::move(request)).await();
    } catch (const Cancelled&) {
        throw STTError::cancelled();
    }
    return parseBatchResponse(reply.body, variant());
}

} // namespace tovik
