#include "core/account/auth_client.h"

#include "core/account/auth_error.h"
#include "core/account/url_items.h"
#include "core/net/net.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace tovik {

namespace {

QString urlSafe(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Every byte but ASCII letters and digits as %XX, so that ":", "/" and "-" of the callback
// address cannot be read as part of the request's own URL.
QString strictlyEncoded(const QString& text)
{
    QString encoded;
    for (const char byte : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            encoded += QLatin1Char(char(c));
        else
            encoded += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return encoded;
}

const QString pkceMethod = QStringLiteral("s256");

} // namespace

QString AuthClient::randomURLSafe(int bytes)
{
    QByteArray random(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(random.begin(), random.end());
    return urlSafe(random);
}

QString AuthClient::challenge(const QString& verifier)
{
    return urlSafe(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

QList<UrlItem> AuthClient::callbackItems(const QUrl& url)
{
    QList<UrlItem> items = queryItems(url.query(QUrl::FullyEncoded));
    if (url.hasFragment())
        items.append(queryItems(url.fragment(QUrl::FullyDecoded)));
    return items;
}

Task<void> AuthClient::sendCode(const QString& email, const std::optional<QString>& captchaToken) const
{
    QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("create_user"), true}};
    if (captchaToken)
        body.insert(QStringLiteral("gotrue_meta_security"), QJsonObject{{QStringLiteral("captcha_token"), *captchaToken}});
    return Task<void>::run([client = *this, body] { client.post(QStringLiteral("auth/v1/otp"), body); });
}

Task<QString> AuthClient::sendLink(const QString& email) const
{
    return Task<QString>::run([client = *this, email] {
        const QString verifier = randomURLSafe(48);
        const QJsonObject body{
            {QStringLiteral("email"), email},
            {QStringLiteral("create_user"), true},
            {QStringLiteral("code_challenge"), challenge(verifier)},
            {QStringLiteral("code_challenge_method"), pkceMethod},
        };
        client.post(QStringLiteral("auth/v1/otp?redirect_to=") + strictlyEncoded(redirectURL()), body);
        return verifier;
    });
}

Task<AuthSession> AuthClient::verifyCode(const QString& email, const QString& code) const
{
    const QJsonObject body{
        {QStringLiteral("type"), QStringLiteral("email")},
        {QStringLiteral("email"), email},
        {QStringLiteral("token"), code},
    };
    return Task<AuthSession>::run(
        [client = *this, body] { return parseSession(client.post(QStringLiteral("auth/v1/verify"), body)); });
}

AuthClient::OAuthStart AuthClient::oauthStart(const QString& provider) const
{
    const QString verifier = randomURLSafe(48);
    QUrl url = m_base;
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    url.setPath(url.path() + QStringLiteral("auth/v1/authorize"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("provider"), provider);
    query.addQueryItem(QStringLiteral("redirect_to"), redirectURL());
    query.addQueryItem(QStringLiteral("code_challenge"), challenge(verifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), pkceMethod);
    url.setQuery(query);
    return {url, verifier};
}

Task<AuthSession> AuthClient::oauthFinish(const QUrl& callback, const QString& verifier) const
{
    return Task<AuthSession>::run([client = *this, callback, verifier] {
        const QList<UrlItem> items = callbackItems(callback);
        const auto noCode = [] { return AuthError::badResponse(QStringLiteral("No code in callback")); };
        if (items.isEmpty())
            throw noCode();
        for (const auto& [name, value] : items) {
            if (name != u"error_code" && name != u"error_description" && name != u"error")
                continue;
            // A refused sign-in; 400 stands for it, the callback being no HTTP answer.
            if (value)
                throw AuthError::server(400, *value);
            break;
        }
        std::optional<QString> code;
        for (const auto& [name, value] : items) {
            if (name == u"code") {
                code = value;
                break;
            }
        }
        if (!code)
            throw noCode();
        const QJsonObject body{{QStringLiteral("auth_code"), *code}, {QStringLiteral("code_verifier"), verifier}};
        return parseSession(client.post(QStringLiteral("auth/v1/token?grant_type=pkce"), body));
    });
}

Task<AuthSession> AuthClient::refresh(const AuthSession& session) const
{
    const QJsonObject body{{QStringLiteral("refresh_token"), session.refreshToken}};
    return Task<AuthSession>::run([client = *this, body] {
        return parseSession(client.post(QStringLiteral("auth/v1/token?grant_type=refresh_token"), body));
    });
}

Task<void> AuthClient::signOut(const AuthSession& session) const
{
    return Task<void>::run([client = *this, token = session.accessToken] {
        try {
            client.post(QStringLiteral("auth/v1/logout"), QJsonObject(), token);
        } catch (const std::exception&) {
            // The local sign-out stands whatever the backend says.
        }
    });
}

Task<QSet<QString>> AuthClient::enabledProviders() const
{
    return Task<QSet<QString>>::run([client = *this] {
        HttpRequest request;
        QUrl url = client.base();
        if (!url.path().endsWith(u'/'))
            url.setPath(url.path() + u'/');
        url.setPath(url.path() + QStringLiteral("auth/v1/settings"));
        request.url = url;
        request.timeout = 60;
        request.headers = {{"apikey", client.apiKey().toUtf8()}};
        QSet<QString> offered;
        NetReply reply;
        try {
            reply = Net::session().send(std::move(request)).await();
        } catch (const std::exception&) {
            return offered;
        }
        const QJsonObject external =
            QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("external")).toObject();
        for (const char16_t* provider : {u"google", u"apple"}) {
            const QString name = QString::fromUtf16(provider);
            if (external.value(name) == QJsonValue(true))
                offered.insert(name);
        }
        return offered;
    });
}

} // namespace tovik
