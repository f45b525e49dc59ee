#include "core/update/release.h"

#include "core/account/backend_url.h"
#include "core/net/net.h"
#include "core/update/running_copy.h"

namespace tovik::Release {

namespace {

QUrl appended(const QUrl& url, const QString& path)
{
    QUrl out = url;
    QString base = out.path();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    out.setPath(base + path);
    return out;
}

} // namespace

QUrl base()
{
    static const QUrl url = appended(ServerSession::baseURL(), QStringLiteral("storage/v1/object/public/downloads"));
    return url;
}

QUrl manifestURL()
{
    static const QUrl url = appended(base(), QStringLiteral("latest.json"));
    return url;
}

QUrl downloadURL()
{
    static const QUrl url = appended(base(), QStringLiteral("Tovik.zip"));
    return url;
}

int64_t currentBuild()
{
    return RunningCopy::build();
}

Task<std::optional<AppUpdate::Manifest>> newer(const QUrl& url, int64_t current)
{
    return Task<std::optional<AppUpdate::Manifest>>::run([url, current]() -> std::optional<AppUpdate::Manifest> {
        HttpRequest request;
        request.url = url;
        request.timeout = 60;
        request.setHeader("Cache-Control", "no-cache");
        NetReply reply;
        try {
            reply = Net::session().send(request).await();
        } catch (...) {
            return std::nullopt;
        }
        if (reply.response.status != 200)
            return std::nullopt;
        const auto manifest = AppUpdate::Manifest::parse(reply.body, url);
        if (!manifest || manifest->build <= current)
            return std::nullopt;
        return manifest;
    });
}

} // namespace tovik::Release
