#include "core/account/auth_session.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace tovik {

namespace {

// The reference date of the stored form.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

} // namespace

bool AuthSession::needsRefresh(const QDateTime& now) const
{
    return now.msecsTo(expiresAt) < 300'000;
}

QByteArray encodeStoredSession(const AuthSession& session)
{
    QJsonObject object{
        {QStringLiteral("accessToken"), session.accessToken},
        {QStringLiteral("refreshToken"), session.refreshToken},
        {QStringLiteral("expiresAt"), double(referenceDate().msecsTo(session.expiresAt)) / 1000.0},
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
    if (!access.isString() || !refresh.isString() || !expires.isDouble() || !user.isString()
        || !std::isfinite(expires.toDouble())
        || std::fabs(expires.toDouble()) > 1e12)
        return std::nullopt;
    AuthSession session{access.toString(), refresh.toString(),
                        referenceDate().addMSecs(qint64(std::llround(expires.toDouble() * 1000.0))), user.toString(),
                        std::nullopt};
    const QJsonValue email = object.value(QStringLiteral("email"));
    if (email.isString())
        session.email = email.toString();
    else if (!email.isUndefined() && !email.isNull())
        return std::nullopt;
    return session;
}

} // namespace tovik
