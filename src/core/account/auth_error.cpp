#include "core/account/auth_error.h"

namespace tovik {

AuthError::AuthError(Kind kind, int status, QString message, QString description)
    : Error(std::move(description))
    , m_kind(kind)
    , m_status(status)
    , m_message(std::move(message))
{
}

AuthError AuthError::server(int status, const QString& message)
{
    return {Kind::server, status, message, QStringLiteral("Server ") + QString::number(status) + QStringLiteral(": ") + message};
}

AuthError AuthError::badResponse(const QString& text)
{
    return {Kind::badResponse, 0, text, QStringLiteral("Bad response: ") + text};
}

bool AuthError::isSignedOut() const
{
    return m_kind == Kind::server && (m_status == 400 || m_status == 401);
}

} // namespace tovik
