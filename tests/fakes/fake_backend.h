#pragma once

// The hosted backend for tests: its auth service and its functions on a local FakeHttpServer,
// with the headers each path must carry checked on every request.
//
//   fakes::FakeBackend backend;                       // base URL: backend.baseURL()
//   AuthClient client(backend.baseURL(), fakes::FakeBackend::publishableKey);
//   ... client.sendLink(u"ann@example.com"_s) ...
//   QUrl callback = backend.latestLinkCallback();    // "tovik://auth-callback?code=…"
//   backend.setSessionAnswer(FakeBackend::SessionAnswer::fairUse);
//   backend.on("POST", u"collect"_s, [](const RecordedRequest& r) { ... });   // more functions
//   EXPECT_TRUE(backend.violations().isEmpty());
//
// Header rules: "auth/v1/…" needs "apikey" = the publishable key and no "Authorization",
// except "auth/v1/logout", which needs a valid bearer too; "functions/v1/…" carries no
// "apikey" and a valid access token as bearer, except "redeem" (no bearer), "feedback" and
// "collect" (bearer optional) and "cleanup" (the issued cleanup pass as bearer). A request
// that breaks its rule is answered 401 (or 400) and noted in violations().
//
// Tokens are issued by the fake and expire `accessLifetime` seconds after Clock::current().now().

#include "fakes/fake_http_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <memory>
#include <mutex>

namespace tovik::fakes {

class FakeBackend {
public:
    enum class Rule { auth, authBearer, bearer, optionalBearer, none, cleanupPass };
    enum class SessionAnswer { grant, fairUse, reject, fail };

    inline static const QString publishableKey = QStringLiteral("sb_publishable_fake_backend_key_for_tests_01");
    inline static const QString emailCode = QStringLiteral("246810");
    // An administrator's code that redeem accepts.
    inline static const QString adminCode = QStringLiteral("ADMN2345WXYZ");

    FakeBackend();
    FakeBackend(const FakeBackend&) = delete;
    FakeBackend& operator=(const FakeBackend&) = delete;

    // "http://127.0.0.1:<port>/project": a base with a path of its own.
    QUrl baseURL() const;
    FakeHttpServer& server() { return m_server; }

    // Adds or replaces the function `name` ("functions/v1/<name>") under a header rule.
    void onFunction(const QString& name, Rule rule, FakeHttpServer::Handler handler);
    // Answers every request to an auth path or function with this reply from now on.
    void failAuth(const QString& pathAndQuery, Reply reply);
    void failFunction(const QString& name, Reply reply);

    // --- Sign-in -----------------------------------------------------------------------
    // The callback of the last e-mailed link, the code in the query (or the fragment).
    QUrl latestLinkCallback(bool inFragment = false) const;
    // What the browser would come back with after a sign-in started at `authorizeURL`.
    QUrl browserCallback(const QUrl& authorizeURL);
    void setAccessLifetime(int seconds);
    // Makes every issued access token invalid (a revoked or expired session on the server).
    void revokeAllTokens();
    void revokeRefreshTokens();

    // --- Functions ---------------------------------------------------------------------
    void setSessionAnswer(SessionAnswer answer);
    void setCredentialLifetime(int seconds);
    void setAdmin(bool admin);
    void setReferral(const QString& code, qint64 joined);
    void setReports(const QJsonArray& reports);
    // Delays the session function's answer (a renewal in flight).
    void setSessionDelayMs(int ms);
    // The cleanup pass of the last granted credentials.
    QString cleanupPass() const;

    // --- Records -----------------------------------------------------------------------
    QStringList violations() const;
    // The JSON bodies of the requests to a path ("auth/v1/otp", "functions/v1/rewards"), in order.
    QList<QJsonObject> bodies(const QString& path) const;
    QList<RecordedRequest> requests(const QString& path) const;
    int count(const QString& path) const { return int(requests(path).size()); }

private:
    struct State;
    void route(const QByteArray& method, const QString& path, Rule rule, FakeHttpServer::Handler handler);

    FakeHttpServer m_server;
    std::shared_ptr<State> m_state;
};

} // namespace tovik::fakes
