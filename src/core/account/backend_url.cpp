#include "core/account/backend_url.h"

#include "core/brand/brand.h"
#include "core/settings/tovik_settings.h"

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
        if (url.isValid() && !url.isRelative() && !url.host().isEmpty())
            return url;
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

} // namespace tovik::ServerSession
