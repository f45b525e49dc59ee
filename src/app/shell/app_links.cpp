#include "app/shell/app_links.h"

namespace tovik {

void routeLinks(const QStringList& urls, const std::function<void(const QUrl&)>& handle)
{
    for (const QString& text : urls) {
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == u"tovik" && text.startsWith(QStringLiteral("tovik:")))
            handle(url);
    }
}

bool needsConfirmation(const QUrl& url)
{
    return url.host() == u"invite";
}

} // namespace tovik
