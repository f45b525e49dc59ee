#include "core/providers/deepgram_provider.h"

#include "core/log/log.h"
#include "core/net/url_policy.h"
#include "core/providers/deepgram_stream.h"
#include "core/providers/server_session.h"
#include "core/settings/tovik_settings.h"

namespace tovik {

namespace {

// The setting that points the engine at another Deepgram host, as a base URL.
const QString& hostSetting = SettingKeys::deepgramHost;

QUrl apiBase()
{
    const QUrl standard(QStringLiteral("https://api.deepgram.com"));
    const auto stored = TovikSettings::defaults().string(hostSetting);
    if (!stored)
        return standard;
    const QUrl url(*stored);
    const QString scheme = url.scheme();
    if ((scheme == u"https" || scheme == u"http") && Net::isAllowedURL(url))
        return url;
    Log::error(QStringLiteral("Ignored the Deepgram host \"") + *stored
               + QStringLiteral("\": an https address is needed (http only to this machine)"));
    return standard;
}

QUrl listenURL(const QString& secureScheme, const QString& plainScheme)
{
    QUrl url = apiBase();
    url.setScheme(url.scheme() == u"https" ? secureScheme : plainScheme);
    url.setPath(QStringLiteral("/v1/listen"));
    url.setQuery(QString());
    return url;
}

} // namespace

DeepgramProvider::DeepgramProvider(QString model, QString language, bool interimResults,
                                   std::optional<int> endpointingMs, double finishTimeout)
    : m_model(std::move(model))
    , m_language(std::move(language))
    , m_interimResults(interimResults)
    , m_endpointingMs(endpointingMs)
    , m_finishTimeout(finishTimeout)
{
}

QString DeepgramProvider::variant() const
{
    return m_model + u'-' + m_language;
}

QString DeepgramProvider::id() const
{
    return QStringLiteral("deepgram/") + variant();
}

QString DeepgramProvider::displayName() const
{
    if (m_language == u"multi")
        return QStringLiteral("Deepgram ") + m_model + QStringLiteral(" multilingual");
    return QStringLiteral("Deepgram ") + m_model + QStringLiteral(" (") + m_language + u')';
}

std::shared_ptr<STTStream> DeepgramProvider::openStream(const STTOptions& options) const
{
    const QString authorization = ProviderAuth::deepgram();
    HttpRequest request;
    request.url = streamingURL(options);
    request.timeout = 60;
    request.setHeader("Authorization", authorization.toUtf8());
    return DeepgramStream::create(request, variant(), m_finishTimeout);
}

QUrl DeepgramProvider::streamingEndpoint()
{
    return listenURL(QStringLiteral("wss"), QStringLiteral("ws"));
}

QUrl DeepgramProvider::batchEndpoint()
{
    return listenURL(QStringLiteral("https"), QStringLiteral("http"));
}

} // namespace tovik
