#pragma once

#include "core/error.h"

namespace tovik {

// The error of every hosted-backend call: the backend answered with a failure (server), or
// an answer or a callback lacked what the call needs (badResponse). Transport failures are
// not wrapped: they reach the caller as the network layer's own errors.
class AuthError final : public Error {
public:
    enum class Kind { server, badResponse };

    // status: the HTTP status, 0 when the answer was not HTTP; message: the answer's error text.
    static AuthError server(int status, const QString& message);
    static AuthError badResponse(const QString& text);

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    // The message of a server error, or the text of a bad response.
    const QString& message() const { return m_message; }
    // A rejected session: a server error with status 400 or 401.
    bool isSignedOut() const;

private:
    AuthError(Kind kind, int status, QString message, QString description);

    Kind m_kind;
    int m_status;
    QString m_message;
};

} // namespace tovik
