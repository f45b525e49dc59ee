#include "core/account/auth_session.h"

#include "core/text/reference_date.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tovik {

bool AuthSession::needsRefresh(const QDateTime& now) const
{
    return now.msecsTo(expiresAt) < 300'000;
}

QByteArray encodeStoredSession(const AuthSession& session)
{
    QJsonObject object{
        {QStringLiteral("accessToken"), session.accessToken},
        {QStringLiteral("refreshToken"), session.refreshToken},
        {QStringLiteral("expiresAt"), secondsSinceReferenceDate(session.expiresAt)},
        {QStringLiteral("userID"), session.userID},
    };
    if (session.email)
        object.insert(QStringLiteral("email"), *session.email);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<AuthSession> decodeStoredSession(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue access = object.value(QStringLiteral("accessToken"));
    const QJsonValue refresh = object.value(QStringLiteral("refreshToken"));
    const QJsonValue expires = object.value(QStringLiteral("expiresAt"));
    const QJsonValue user = object.value(QStringLiteral("userID"));
    const std::optional<QDateTime> expiresAt = referenceDateFromJson(expires);
    if (!access.isString() || !refresh.isString() || !expiresAt || !user.isString())
        return std::nullopt;
    AuthSession session{access.toString(), refresh.toString(), *expiresAt, user.toString(), std::nullopt};
    const QJsonValue email = object.value(QStringLiteral("email"));
    if (email.isString())
        session.email = email.toString();
    else if (!email.isUndefined() && !email.isNull())
        return std::nullopt;
    return session;
}

} // namespace tovik
