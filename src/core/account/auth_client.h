#pragma once

#include "core/account/auth_session.h"
#include "core/account/referral_info.h"
#include "core/account/session_result.h"
#include "core/concurrency/task.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QUrl>
#include <optional>
#include <utility>

namespace tovik {

// A JSON number of seconds as milliseconds; none for anything else or an absurd size.
std::optional<qint64> seconds(const QJsonValue& value);

// One name-value pair of a callback URL; a bare name has no value.
using UrlItem = std::pair<QString, std::optional<QString>>;

// The client of the hosted backend: its auth service under "auth/v1/" and its functions
// under "functions/v1/". Immutable; copies may be used from any thread. Every request has a
// 60-second time-out, nothing is retried, transport errors reach the caller unchanged, and
// backend refusals are AuthError. The asynchronous calls run on the worker pool.
//
// Auth requests carry "apikey" (the publishable key) and a bearer token only for sign-out;
// they succeed on any 2xx. Function calls carry the session's bearer token and no "apikey";
// they succeed on 200 only. "redeem" carries neither, "feedback" the bearer only when signed in.
class AuthClient {
public:
    AuthClient(QUrl base, QString apiKey);

    // "tovik://auth-callback": where a sign-in link or a browser sign-in returns.
    static QString redirectURL();

    const QUrl& base() const { return m_base; }
    const QString& apiKey() const { return m_apiKey; }

    // Reads a token answer. Throws AuthError::badResponse("No session in response") when it
    // lacks the access token, the refresh token or the user's id, and a plain Error when the
    // bytes are not JSON.
    static AuthSession parseSession(const QByteArray& data);

    // --- Sign-in ---------------------------------------------------------------------
    struct OAuthStart {
        QUrl url;
        QString verifier;
    };

    Task<void> sendCode(const QString& email, const std::optional<QString>& captchaToken = std::nullopt) const;
    // Asks for a sign-in link and returns the PKCE verifier to keep until the link returns.
    Task<QString> sendLink(const QString& email) const;
    Task<AuthSession> verifyCode(const QString& email, const QString& code) const;
    OAuthStart oauthStart(const QString& provider) const;
    // Finishes a link or browser sign-in from its callback URL with the kept verifier.
    Task<AuthSession> oauthFinish(const QUrl& callback, const QString& verifier) const;
    Task<AuthSession> refresh(const AuthSession& session) const;
    // Logs the session out at the backend; never fails.
    Task<void> signOut(const AuthSession& session) const;
    // The offered providers among "google" and "apple"; never fails.
    Task<QSet<QString>> enabledProviders() const;

    // The callback's query items, then its fragment's, in written order.
    static QList<UrlItem> callbackItems(const QUrl& url);
    // `bytes` secure random bytes in URL-safe base64 without padding.
    static QString randomURLSafe(int bytes);
    // The S256 challenge of a verifier: URL-safe base64 of its SHA-256, without padding.
    static QString challenge(const QString& verifier);

    // --- Functions -------------------------------------------------------------------
    Task<SessionResult> fetchSession(const AuthSession& session, const QString& hardwareHash) const;
    static SessionResult parseCredentials(const QJsonObject& answer);
    // The answer object again as compact JSON.
    Task<QByteArray> exportData(const AuthSession& session) const;
    Task<void> deleteAccount(const AuthSession& session, const std::optional<QString>& productInstallID) const;
    // Signs in with an invite code; needs no session.
    Task<AuthSession> redeem(const QString& code, const std::optional<QString>& email,
                             const std::optional<QString>& hardwareHash) const;
    Task<QJsonObject> admin(const AuthSession& session, const QJsonObject& body) const;
    Task<ReferralInfo> referral(const AuthSession& session) const;
    Task<void> claimReferral(const AuthSession& session, const QString& code, const QString& hardwareHash) const;
    Task<void> sendFeedback(const std::optional<AuthSession>& session, const QJsonObject& body) const;

    // The blocking forms behind the calls above (worker threads only).
    QByteArray post(const QString& path, const QJsonObject& body, const std::optional<QString>& bearer = {}) const;
    QJsonObject function(const QString& name, const QJsonObject& body, const AuthSession& session) const;
    // base with "functions/v1/<name>" appended.
    QUrl functionURL(const QString& name) const;

private:
    QUrl m_base;
    QString m_apiKey;
};

} // namespace tovik
