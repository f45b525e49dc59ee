#include "core/account/auth_client.h"

#include "core/account/auth_error.h"
#include "core/concurrency/clock.h"
#include "core/net/net.h"

#include <QJsonDocument>
#include <QStringDecoder>
#include <cmath>

namespace tovik {

namespace {

constexpr double requestTimeout = 60;

// The bytes as UTF-8 text, or "" when they are not valid UTF-8.
QString utf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}

// base with a path of its own keeps it in front of what is appended.
QUrl withSlash(QUrl base)
{
    if (!base.path().endsWith(u'/'))
        base.setPath(base.path() + u'/');
    return base;
}

// The text of a failed auth answer: the first string among "msg", "error_description"
// and "message", else the whole body.
QString authErrorText(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject()) {
        for (const char16_t* key : {u"msg", u"error_description", u"message"}) {
            const QJsonValue value = document.object().value(QString::fromUtf16(key));
            if (value.isString())
                return value.toString();
        }
    }
    return utf8Text(body);
}

} // namespace

std::optional<qint64> seconds(const QJsonValue& value)
{
    // Beyond a few thousand years a number is no time at all (and would overflow).
    if (!value.isDouble() || !(std::fabs(value.toDouble()) < 1e12))
        return std::nullopt;
    return qint64(std::llround(value.toDouble() * 1000.0));
}

AuthClient::AuthClient(QUrl base, QString apiKey)
    : m_base(std::move(base))
    , m_apiKey(std::move(apiKey))
{
}

QString AuthClient::redirectURL()
{
    return QStringLiteral("tovik://auth-callback");
}

QUrl AuthClient::functionURL(const QString& name) const
{
    QUrl url = withSlash(m_base);
    url.setPath(url.path() + QStringLiteral("functions/v1/") + name);
    return url;
}

QByteArray AuthClient::post(const QString& path, const QJsonObject& body, const std::optional<QString>& bearer) const
{
    HttpRequest request;
    request.url = withSlash(m_base).resolved(QUrl(path));
    request.method = "POST";
    request.timeout = requestTimeout;
    request.headers = {{"apikey", m_apiKey.toUtf8()}, {"Content-Type", "application/json"}};
    if (bearer)
        request.headers.append({"Authorization", "Bearer " + bearer->toUtf8()});
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const NetReply reply = Net::session().send(std::move(request)).await();
    const int status = reply.response.status;
    if (status >= 200 && status <= 299)
        return reply.body;
    throw AuthError::server(status, authErrorText(reply.body));
}

QJsonObject AuthClient::function(const QString& name, const QJsonObject& body, const AuthSession& session) const
{
    HttpRequest request;
    request.url = functionURL(name);
    request.method = "POST";
    request.timeout = requestTimeout;
    request.headers = {{"Authorization", "Bearer " + session.accessToken.toUtf8()},
                       {"Content-Type", "application/json"}};
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const NetReply reply = Net::session().send(std::move(request)).await();
    const QJsonDocument document = QJsonDocument::fromJson(reply.body);
    const QJsonObject answer = document.isObject() ? document.object() : QJsonObject();
    if (reply.response.status == 200)
        return answer;
    const QJsonValue error = answer.value(QStringLiteral("error"));
    throw AuthError::server(reply.response.status,
                            error.isString() ? error.toString() : name + QStringLiteral(" failed"));
}

AuthSession AuthClient::parseSession(const QByteArray& data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw Error(QStringLiteral("The data isn't valid JSON: ") + parseError.errorString());
    const QJsonObject object = document.object();
    const QJsonValue access = object.value(QStringLiteral("access_token"));
    const QJsonValue refresh = object.value(QStringLiteral("refresh_token"));
    const QJsonValue user = object.value(QStringLiteral("user"));
    const QJsonValue userID = user.toObject().value(QStringLiteral("id"));
    if (!document.isObject() || !access.isString() || !refresh.isString() || !user.isObject() || !userID.isString())
        throw AuthError::badResponse(QStringLiteral("No session in response"));

    QDateTime expiresAt;
    if (const auto at = seconds(object.value(QStringLiteral("expires_at"))))
        expiresAt = QDateTime::fromMSecsSinceEpoch(*at, Qt::UTC);
    else
        expiresAt = Clock::current().now().addMSecs(seconds(object.value(QStringLiteral("expires_in"))).value_or(3'600'000));

    AuthSession session{access.toString(), refresh.toString(), expiresAt, userID.toString(), std::nullopt};
    const QJsonValue email = user.toObject().value(QStringLiteral("email"));
    if (email.isString())
        session.email = email.toString();
    return session;
}

} // namespace tovik
