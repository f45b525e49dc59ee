#include "core/net/url_policy.h"

#include <arpa/inet.h>


namespace tovik {

namespace {

bool isEncryptedScheme(const QString& scheme)
{
    return scheme == u"https" || scheme == u"wss";
}

bool isPlainScheme(const QString& scheme)
{
    return scheme == u"http" || scheme == u"ws";
}

QString refusal(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (url.host().isEmpty())
        return QStringLiteral("Refused a URL without a host");
    if (!isEncryptedScheme(scheme) && !isPlainScheme(scheme))
        return QStringLiteral("Refused a URL with the scheme \"%1\"").arg(scheme);
    return QStringLiteral("Refused an unencrypted connection to %1: %2 is allowed for loopback addresses only")
        .arg(url.host(), scheme);
}

QString origin(const QUrl& url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

int defaultPort(const QString& scheme)
{
    return scheme == u"https" || scheme == u"wss" ? 443 : 80;
}

} // namespace

RefusedURLError::RefusedURLError(const QUrl& url)
    : Error(refusal(url))
{
}

RefusedURLError::RefusedURLError(const QUrl& url, const QUrl& from)
    : Error(QStringLiteral("Refused a redirect from %1 to another origin: %2").arg(origin(from), origin(url)))
{
}

namespace Net {

bool isLoopbackHost(const QString& host)
{
    const QByteArray name = host.toLower().toUtf8();
    if (name == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, name.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, name.constData(), &v6) != 1)
        return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6))
        return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

bool isAllowedURL(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (isEncryptedScheme(scheme))
        return true;
    return isPlainScheme(scheme) && isLoopbackHost(url.host());
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const QString scheme = a.scheme().toLower();
    return scheme == b.scheme().toLower() && a.host().toLower() == b.host().toLower()
        && a.port(defaultPort(scheme)) == b.port(defaultPort(scheme));
}

bool isAllowedRedirect(const QUrl& from, const QUrl& to)
{
    return isAllowedURL(to) && sameOrigin(from, to);
}

} // namespace Net

} // namespace tovik
