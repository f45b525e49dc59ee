#include "core/account/auth_client.h"

#include "core/account/auth_error.h"
#include "core/account/invite_code.h"
#include "core/net/net.h"

#include <QJsonDocument>
#include <QStringDecoder>

namespace tovik {

namespace {

HttpRequest functionRequest(const QUrl& url, const QJsonObject& body, const std::optional<QString>& bearer)
{
    HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.timeout = 60;
    request.headers = {{"Content-Type", "application/json"}};
    if (bearer)
        request.headers.append({"Authorization", "Bearer " + bearer->toUtf8()});
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return request;
}

QJsonObject answerObject(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject();
}

// The answer's "error" string, else the fallback.
QString errorOr(const QJsonObject& answer, const QString& fallback)
{
    const QJsonValue error = answer.value(QStringLiteral("error"));
    return error.isString() ? error.toString() : fallback;
}

QString utf8OrEmpty(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}

} // namespace

Task<SessionResult> AuthClient::fetchSession(const AuthSession& session, const QString& hardwareHash) const
{
    const QJsonObject body{{QStringLiteral("hardware_hash"), hardwareHash}};
    return Task<SessionResult>::run([url = functionURL(QStringLiteral("session")), body, token = session.accessToken] {
        const NetReply reply = Net::session().send(functionRequest(url, body, token)).await();
        const int status = reply.response.status;
        const QJsonObject answer = answerObject(reply.body);
        if (status == 429)
            return SessionResult::fairUse();
        if (status != 200)
            throw AuthError::server(status, errorOr(answer, utf8OrEmpty(reply.body)));
        return parseCredentials(answer);
    });
}

SessionResult AuthClient::parseCredentials(const QJsonObject& answer)
{
    const QJsonValue key = answer.value(QStringLiteral("openai_key"));
    const QJsonValue pass = answer.value(QStringLiteral("cleanup_pass"));
    const auto expires = seconds(answer.value(QStringLiteral("expires_at")));
    if (!key.isString() || key.toString().isEmpty() || !pass.isString() || !expires)
        throw AuthError::badResponse(QStringLiteral("Incomplete session"));
    ServerCredentials credentials{key.toString(), pass.toString(), QDateTime::fromMSecsSinceEpoch(*expires, Qt::UTC)};
    credentials.isAdmin = answer.value(QStringLiteral("admin")) == QJsonValue(true);
    return SessionResult::active(std::move(credentials));
}

Task<QByteArray> AuthClient::exportData(const AuthSession& session) const
{
    return Task<QByteArray>::run([client = *this, session] {
        return QJsonDocument(client.function(QStringLiteral("export"), QJsonObject(), session))
            .toJson(QJsonDocument::Compact);
    });
}

Task<void> AuthClient::deleteAccount(const AuthSession& session, const std::optional<QString>& productInstallID) const
{
    QJsonObject body;
    if (productInstallID)
        body.insert(QStringLiteral("install_id"), *productInstallID);
    return Task<void>::run(
        [client = *this, session, body] { client.function(QStringLiteral("delete-account"), body, session); });
}

Task<AuthSession> AuthClient::redeem(const QString& code, const std::optional<QString>& email,
                                     const std::optional<QString>& hardwareHash) const
{
    QJsonObject body{{QStringLiteral("code"), code}};
    if (email && !email->isEmpty())
        body.insert(QStringLiteral("email"), *email);
    if (hardwareHash)
        body.insert(QStringLiteral("hardware_hash"), *hardwareHash);
    // Redeeming signs in: it carries no bearer, even while someone is signed in, and no key.
    return Task<AuthSession>::run([url = functionURL(QStringLiteral("redeem")), body] {
        const NetReply reply = Net::session().send(functionRequest(url, body, std::nullopt)).await();
        if (reply.response.status != 200)
            throw AuthError::server(reply.response.status,
                                    errorOr(answerObject(reply.body), QStringLiteral("redeem failed")));
        return parseSession(reply.body);
    });
}

Task<QJsonObject> AuthClient::admin(const AuthSession& session, const QJsonObject& body) const
{
    return Task<QJsonObject>::run(
        [client = *this, session, body] { return client.function(QStringLiteral("admin"), body, session); });
}

Task<ReferralInfo> AuthClient::referral(const AuthSession& session) const
{
    return Task<ReferralInfo>::run([client = *this, session] {
        const QJsonObject answer = client.function(QStringLiteral("rewards"),
                                                   QJsonObject{{QStringLiteral("action"), QStringLiteral("invite")}}, session);
        const auto info = ReferralInfo::parse(answer);
        if (!info)
            throw AuthError::badResponse(QStringLiteral("No invite code"));
        return *info;
    });
}

Task<void> AuthClient::claimReferral(const AuthSession& session, const QString& code, const QString& hardwareHash) const
{
    const QJsonObject body{
        {QStringLiteral("action"), QStringLiteral("claim")},
        {QStringLiteral("code"), InviteCode::normalized(code)},
        {QStringLiteral("hardware_hash"), hardwareHash},
    };
    return Task<void>::run([client = *this, session, body] { client.function(QStringLiteral("rewards"), body, session); });
}

Task<void> AuthClient::sendFeedback(const std::optional<AuthSession>& session, const QJsonObject& body) const
{
    std::optional<QString> bearer;
    if (session)
        bearer = session->accessToken;
    return Task<void>::run([url = functionURL(QStringLiteral("feedback")), body, bearer] {
        const NetReply reply = Net::session().send(functionRequest(url, body, bearer)).await();
        if (reply.response.status != 200)
            throw AuthError::server(reply.response.status, QStringLiteral("feedback failed"));
    });
}

} // namespace tovik
