#include "core/account/backend_url.h"

#include "core/brand/brand.h"
#include "core/log/log.h"
#include "core/net/url_policy.h"
#include "core/settings/tovik_settings.h"

#include <atomic>

namespace tovik::ServerSession {

namespace {

QUrl builtInBaseURL()
{
    return QUrl(QStringLiteral("https://backend.") + Brand::webHost() + QStringLiteral("/"));
}

} // namespace

QUrl baseURL()
{
    if (const auto stored = TovikSettings::defaults().string(baseURLKey)) {
        const QUrl url(*stored, QUrl::StrictMode);
        if (url.isValid() && !url.isRelative() && !url.host().isEmpty()) {
            if (Net::isAllowedURL(url) && !url.scheme().startsWith(u"ws"))
                return url;
            static std::atomic<bool> logged = false;
            if (!logged.exchange(true))
                Log::error(QStringLiteral("Backend address refused (https only, or http to this machine): ")
                           + url.toString(QUrl::RemoveUserInfo));
        }
    }
    return builtInBaseURL();
}

QUrl functionURL(const QString& name)
{
    QUrl url = baseURL();
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("functions/v1/") + name);
    return url;
}

QString publishableKey()
{
#ifdef TOVIK_BACKEND_PUBLISHABLE_KEY
    return QStringLiteral(TOVIK_BACKEND_PUBLISHABLE_KEY);
#else
    return QStringLiteral("sb_publishable_tovik_client_key_for_backend_01");
#endif
}

} // namespace tovik::ServerSession
