#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace tovik {

// The signed-in user's session with the backend's auth service.
struct AuthSession {
    // The bearer token of function calls and of sign-out.
    QString accessToken;
    // Exchanged for a new session by the token refresh.
    QString refreshToken;
    // When the access token expires.
    QDateTime expiresAt;
    QString userID;
    std::optional<QString> email;

    // Fewer than 300 seconds left (so also once expired): renew before the next call.
    bool needsRefresh(const QDateTime& now) const;

    bool operator==(const AuthSession&) const = default;
};

// The stored form kept in the secret store: a compact JSON object with the field names as
// keys and the expiry in seconds since 2001-01-01 UTC ("email" left out when absent).
QByteArray encodeStoredSession(const AuthSession& session);
// None when the bytes are not such an object or lack one of the first four keys.
std::optional<AuthSession> decodeStoredSession(const QByteArray& bytes);

} // namespace tovik
