#include "core/providers/assemblyai_provider.h"

#include "core/keys/key_store.h"
#include "core/providers/assemblyai_request.h"
#include "core/providers/assemblyai_stream.h"

namespace tovik {

AssemblyAIProvider::AssemblyAIProvider(QString streamingModel, QString batchModel, double finishTimeout,
                                       double batchTimeout)
    : m_streamingModel(std::move(streamingModel))
    , m_batchModel(std::move(batchModel))
    , m_finishTimeout(finishTimeout)
    , m_batchTimeout(batchTimeout)
{
}

QString AssemblyAIProvider::id() const
{
    QString id = QStringLiteral("assemblyai/") + m_streamingModel;
    if (m_batchModel != m_streamingModel)
        id += u'+' + m_batchModel;
    return id;
}

QString AssemblyAIProvider::displayName() const
{
    return QStringLiteral("AssemblyAI ") + m_streamingModel + QStringLiteral(" / ") + m_batchModel;
}

std::shared_ptr<STTStream> AssemblyAIProvider::openStream(const STTOptions& options) const
{
    const QString key = KeyStore::requireKey(APIService::assemblyai);
    HttpRequest request;
    request.url = assemblyai::streamingURL(m_streamingModel, options);
    request.timeout = 60;
    // The service takes the key itself, with no scheme word before it.
    request.setHeader("Authorization", key.toUtf8());
    return AssemblyAIStream::open(std::move(request), m_streamingModel, options.sampleRate, m_finishTimeout);
}

} // namespace tovik
