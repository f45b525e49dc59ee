#include "core/account/auth_client.h"
#include "core/account/auth_error.h"

#include "account_test_support.h"
#include "fakes/fake_backend.h"
#include "fakes/fake_http_server.h"

#include <QJsonDocument>
#include <QUrlQuery>

namespace tovik {
namespace {

using fakes::FakeBackend;
using fakes::Reply;

class AuthClientTest : public testing::Test {
protected:
    AuthSession signIn(const QString& email = QStringLiteral("ann@example.com"))
    {
        return test::finish(client.redeem(FakeBackend::adminCode, email, QStringLiteral("hash")));
    }

    FakeBackend backend;
    AuthClient client{backend.baseURL(), FakeBackend::publishableKey};
};

TEST(AuthError, DescriptionsAndSignedOut)
{
    EXPECT_EQ(AuthError::server(502, QStringLiteral("bad gateway")).description(), QStringLiteral("Server 502: bad gateway"));
    EXPECT_EQ(AuthError::badResponse(QStringLiteral("No code in callback")).description(),
              QStringLiteral("Bad response: No code in callback"));
    for (const int status : {400, 401})
        EXPECT_TRUE(AuthError::server(status, {}).isSignedOut()) << status;
    for (const int status : {0, 402, 403, 429, 500})
        EXPECT_FALSE(AuthError::server(status, {}).isSignedOut()) << status;
    EXPECT_FALSE(AuthError::badResponse(QStringLiteral("x")).isSignedOut());
}

TEST_F(AuthClientTest, AuthRequestsCarryTheKeyAndReadErrorTexts)
{
    fakes::FakeHttpServer raw;
    AuthClient direct(raw.url(QStringLiteral("/base")), QStringLiteral("the-key"));
    struct Case {
        const char* name;
        Reply reply;
        QString error; // empty: success
    };
    const Case cases[] = {
        {"204 with no body succeeds", Reply::text({}, 204), {}},
        {"first string of msg, error_description, message",
         Reply::json(R"({"msg":5,"error_description":"desc","message":"msg"})", 422), QStringLiteral("Server 422: desc")},
        {"plain text body", Reply::text("Bad Gateway", 502), QStringLiteral("Server 502: Bad Gateway")},
        {"not UTF-8", Reply::bytes("\xff\xfe", 500), QStringLiteral("Server 500: ")},
    };
    for (const Case& c : cases) {
        raw.on("POST", QStringLiteral("/base/auth/v1/otp"), c.reply);
        EXPECT_EQ(test::failure(direct.sendCode(QStringLiteral("a@b.c"))), c.error) << c.name;
    }
    const auto request = raw.requests().last();
    EXPECT_EQ(request.header("apikey"), "the-key");
    EXPECT_TRUE(request.header("Authorization").isEmpty());
    // Without a captcha token exactly two keys go out.
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
              (QJsonObject{{QStringLiteral("email"), QStringLiteral("a@b.c")}, {QStringLiteral("create_user"), true}}));
}

TEST_F(AuthClientTest, FunctionCallsSucceedOn200OnlyAndReadTheirErrorText)
{
    const AuthSession session = signIn();
    struct Case {
        const char* name;
        Reply reply;
        QString error;
    };
    const Case cases[] = {
        {"201 fails even with an object", Reply::json(R"({"a":1})", 201), QStringLiteral("Server 201: export failed")},
        {"500 with an empty body", Reply::text({}, 500), QStringLiteral("Server 500: export failed")},
        {"the error string", Reply::json(R"({"error":"quota"})", 500), QStringLiteral("Server 500: quota")},
    };
    for (const Case& c : cases) {
        backend.failFunction(QStringLiteral("export"), c.reply);
        EXPECT_EQ(test::failure(client.exportData(session)), c.error) << c.name;
    }
    // A 200 whose body is no object exports the bytes of an empty object.
    backend.failFunction(QStringLiteral("export"), Reply::json("[1,2]"));
    EXPECT_EQ(test::finish(client.exportData(session)), QByteArray("{}"));
    EXPECT_TRUE(backend.violations().isEmpty()) << backend.violations().join(u'\n').toStdString();
}

TEST(AuthSessionParse, TokenAnswers)
{
    const auto parse = [](const char* json) { return AuthClient::parseSession(QByteArray(json)); };
    const AuthSession fixed = parse(R"({"access_token":"a","refresh_token":"r","expires_at":90,"expires_in":7200,
                                       "user":{"id":"u","email":"e@x.y"}})");
    EXPECT_EQ(fixed.expiresAt, QDateTime(QDate(1970, 1, 1), QTime(0, 1, 30), Qt::UTC));
    EXPECT_EQ(fixed.email, QStringLiteral("e@x.y"));

    const QDateTime before = QDateTime::currentDateTimeUtc();
    const AuthSession relative = parse(R"({"access_token":"a","refresh_token":"r","expires_in":7200,"user":{"id":"u"}})");
    EXPECT_NEAR(double(before.secsTo(relative.expiresAt)), 7200, 5);
    EXPECT_FALSE(relative.email);
    const AuthSession neither = parse(R"({"access_token":"a","refresh_token":"r","expires_at":"90","user":{"id":"u"}})");
    EXPECT_NEAR(double(before.secsTo(neither.expiresAt)), 3600, 5);

    for (const char* incomplete : {R"({"refresh_token":"r","user":{"id":"u"}})", R"({"access_token":"a","refresh_token":"r","user":{}})",
                                   R"({"access_token":"a","refresh_token":"r","user":{"id":7}})", "[1]"}) {
        try {
            parse(incomplete);
            ADD_FAILURE() << incomplete;
        } catch (const AuthError& error) {
            EXPECT_EQ(error.description(), QStringLiteral("Bad response: No session in response"));
        }
    }
    EXPECT_THROW(parse("not json"), Error);
}

TEST(Pkce, VerifierChallengeAndCallbackItems)
{
    // The example of RFC 7636, appendix B.
    EXPECT_EQ(AuthClient::challenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    const QString a = AuthClient::randomURLSafe(48);
    const QString b = AuthClient::randomURLSafe(48);
    EXPECT_EQ(a.size(), 64);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains(u'+') || a.contains(u'/') || a.contains(u'='));
    EXPECT_EQ(AuthClient::challenge(a).size(), 43);

    const auto items = AuthClient::callbackItems(QUrl(QStringLiteral("tovik://auth-callback?error&code=q1#code=f%201&x")));
    const QList<UrlItem> expected{{QStringLiteral("error"), std::nullopt},
                                  {QStringLiteral("code"), QStringLiteral("q1")},
                                  {QStringLiteral("code"), QStringLiteral("f 1")},
                                  {QStringLiteral("x"), std::nullopt}};
    EXPECT_EQ(items, expected);
}

TEST_F(AuthClientTest, OAuthFinishReadsTheCallback)
{
    struct Case {
        const char* url;
        QString error;
    };
    const Case cases[] = {
        {"tovik://auth-callback", QStringLiteral("Bad response: No code in callback")},
        {"tovik://auth-callback?state=1", QStringLiteral("Bad response: No code in callback")},
        {"tovik://auth-callback?error=access_denied&error_description=Email+link+is+invalid",
         QStringLiteral("Server 400: access_denied")},
        {"tovik://auth-callback#error_description=Link%20expired&error=access_denied",
         QStringLiteral("Server 400: Link expired")},
        // A bare "error" decides nothing: the code is exchanged (and this one is unknown).
        {"tovik://auth-callback?error&code=nope",
         QStringLiteral("Server 404: invalid flow state, no valid flow state found")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::failure(client.oauthFinish(QUrl(QString::fromUtf8(c.url)), QStringLiteral("v"))), c.error) << c.url;
}

TEST_F(AuthClientTest, SignInByLinkCodeAndBrowser)
{
    // Link: the challenge goes out, the callback's code and the kept verifier come back.
    const QString verifier = test::finish(client.sendLink(QStringLiteral("ann@example.com")));
    const auto otp = backend.requests(QStringLiteral("auth/v1/otp")).last();
    // The URL type turns "%2D" back into the equivalent "-", an unreserved character.
    const QByteArray redirect = otp.target.mid(otp.target.indexOf("redirect_to=") + 12);
    EXPECT_EQ(redirect, "tovik%3A%2F%2Fauth-callback");
    const QJsonObject body = QJsonDocument::fromJson(otp.body).object();
    EXPECT_EQ(body.value(QStringLiteral("code_challenge")).toString(), AuthClient::challenge(verifier));
    EXPECT_EQ(body.value(QStringLiteral("code_challenge_method")).toString(), QStringLiteral("s256"));
    const AuthSession byLink = test::finish(client.oauthFinish(backend.latestLinkCallback(true), verifier));
    EXPECT_EQ(byLink.email, QStringLiteral("ann@example.com"));

    // A wrong verifier is refused.
    test::finish(client.sendLink(QStringLiteral("ann@example.com")));
    EXPECT_FALSE(test::failure(client.oauthFinish(backend.latestLinkCallback(), QStringLiteral("guess"))).isEmpty());

    // E-mailed code.
    test::finish(client.sendCode(QStringLiteral("bo@example.com")));
    EXPECT_EQ(test::finish(client.verifyCode(QStringLiteral("bo@example.com"), FakeBackend::emailCode)).email,
              QStringLiteral("bo@example.com"));

    // Browser: the authorize address carries the challenge of the verifier it returns.
    const AuthClient::OAuthStart start = client.oauthStart(QStringLiteral("google"));
    const QUrlQuery query(start.url);
    EXPECT_EQ(start.url.path(), QStringLiteral("/project/auth/v1/authorize"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("provider")), QStringLiteral("google"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge")), AuthClient::challenge(start.verifier));
    const AuthSession byBrowser = test::finish(client.oauthFinish(backend.browserCallback(start.url), start.verifier));
    EXPECT_FALSE(byBrowser.accessToken.isEmpty());

    // Refresh, then sign-out (which never fails, even for a token the service refuses).
    const AuthSession renewed = test::finish(client.refresh(byBrowser));
    EXPECT_NE(renewed.accessToken, byBrowser.accessToken);
    EXPECT_EQ(test::failure(client.refresh(byBrowser)), QStringLiteral("Server 400: Invalid Refresh Token"));
    test::finish(client.signOut(renewed));
    const auto logout = backend.requests(QStringLiteral("auth/v1/logout")).last();
    EXPECT_EQ(logout.header("Authorization"), "Bearer " + renewed.accessToken.toUtf8());
    test::finish(client.signOut(renewed));

    EXPECT_EQ(test::finish(client.enabledProviders()), QSet<QString>{QStringLiteral("google")});
    backend.failAuth(QStringLiteral("auth/v1/settings"), Reply::text("down", 503));
    EXPECT_TRUE(test::finish(client.enabledProviders()).isEmpty());
    EXPECT_EQ(backend.violations().size(), 0) << backend.violations().join(u'\n').toStdString();
}

TEST(SessionCredentials, ParseTable)
{
    const auto parse = [](const char* json) {
        return AuthClient::parseCredentials(QJsonDocument::fromJson(QByteArray(json)).object());
    };
    const SessionResult granted = parse(R"({"openai_key":"k","cleanup_pass":"p","expires_at":1700000000.5,"admin":true})");
    ASSERT_TRUE(granted.credentials);
    EXPECT_EQ(granted.credentials->expiresAt, QDateTime::fromMSecsSinceEpoch(1700000000500, Qt::UTC));
    EXPECT_TRUE(granted.credentials->isAdmin);
    EXPECT_FALSE(parse(R"({"openai_key":"k","cleanup_pass":"p","expires_at":1,"admin":"true"})").credentials->isAdmin);
    EXPECT_FALSE(parse(R"({"openai_key":"k","cleanup_pass":"p","expires_at":1})").credentials->isAdmin);
    for (const char* incomplete : {R"({"openai_key":"","cleanup_pass":"p","expires_at":1})",
                                   R"({"openai_key":"k","cleanup_pass":"p","expires_at":"1"})",
                                   R"({"openai_key":"k","expires_at":1})", "[]"}) {
        EXPECT_THROW(parse(incomplete), AuthError) << incomplete;
    }
    EXPECT_EQ(granted, granted);
    EXPECT_NE(granted, SessionResult::fairUse());
}

TEST_F(AuthClientTest, SessionFunctionStatuses)
{
    const AuthSession session = signIn();
    struct Case {
        const char* name;
        std::optional<Reply> reply;
        QString error; // empty: a result
        SessionResult::Kind kind = SessionResult::Kind::active;
    };
    const Case cases[] = {
        {"granted", std::nullopt, {}},
        {"429 with a non-JSON body is fair use", Reply::text("slow down", 429), {}, SessionResult::Kind::fairUse},
        {"401 with an error string", Reply::json(R"({"error":"expired"})", 401), QStringLiteral("Server 401: expired")},
        {"500 plain text", Reply::text("boom", 500), QStringLiteral("Server 500: boom")},
        {"201 with credentials", Reply::json(R"({"openai_key":"k","cleanup_pass":"p","expires_at":1})", 201),
         QStringLiteral("Server 201: {\"openai_key\":\"k\",\"cleanup_pass\":\"p\",\"expires_at\":1}")},
        {"200 not an object", Reply::json("[]"), QStringLiteral("Bad response: Incomplete session")},
    };
    for (const Case& c : cases) {
        if (c.reply)
            backend.failFunction(QStringLiteral("session"), *c.reply);
        const auto task = client.fetchSession(session, QStringLiteral("hash"));
        if (c.error.isEmpty())
            EXPECT_EQ(test::finish(task).kind, c.kind) << c.name;
        else
            EXPECT_EQ(test::failure(task), c.error) << c.name;
    }
    const auto request = backend.requests(QStringLiteral("functions/v1/session")).first();
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(), (QJsonObject{{QStringLiteral("hardware_hash"), QStringLiteral("hash")}}));
    EXPECT_TRUE(request.header("apikey").isEmpty());
    EXPECT_TRUE(backend.violations().isEmpty());
}

TEST_F(AuthClientTest, OtherFunctions)
{
    const AuthSession session = signIn();
    // Redeem: no bearer even while signed in, no empty e-mail, no absent hash.
    test::finish(client.redeem(FakeBackend::adminCode, QString(), std::nullopt));
    const auto redeemed = backend.requests(QStringLiteral("functions/v1/redeem")).last();
    EXPECT_EQ(QJsonDocument::fromJson(redeemed.body).object(), (QJsonObject{{QStringLiteral("code"), FakeBackend::adminCode}}));
    EXPECT_EQ(test::failure(client.redeem(QStringLiteral("WRONG"), std::nullopt, std::nullopt)),
              QStringLiteral("Server 409: invalid_code"));

    test::finish(client.deleteAccount(signIn(QStringLiteral("cy@example.com")), std::nullopt));
    EXPECT_EQ(backend.requests(QStringLiteral("functions/v1/delete-account")).last().body, QByteArray("{}"));

    EXPECT_EQ(test::finish(client.referral(session)).code, QStringLiteral("AB12CD34"));
    backend.setReferral(QStringLiteral("TOO-LONG-CODE-1"), 0);
    EXPECT_EQ(test::failure(client.referral(session)), QStringLiteral("Bad response: No invite code"));

    test::finish(client.claimReferral(session, QStringLiteral("zz99-yy88"), QStringLiteral("hash")));
    EXPECT_EQ(backend.bodies(QStringLiteral("functions/v1/rewards")).last().value(QStringLiteral("code")).toString(),
              QStringLiteral("ZZ99YY88"));

    test::finish(client.sendFeedback(std::nullopt, {{QStringLiteral("message"), QStringLiteral("hi")}}));
    EXPECT_TRUE(backend.requests(QStringLiteral("functions/v1/feedback")).last().header("Authorization").isEmpty());
    backend.failFunction(QStringLiteral("feedback"), Reply::json(R"({"error":"nope"})", 500));
    EXPECT_EQ(test::failure(client.sendFeedback(session, {})), QStringLiteral("Server 500: feedback failed"));

    EXPECT_EQ(test::failure(client.admin(session, {{QStringLiteral("action"), QStringLiteral("reports")}})),
              QStringLiteral("Server 403: admins only"));
    EXPECT_TRUE(backend.violations().isEmpty()) << backend.violations().join(u'\n').toStdString();
}

} // namespace
} // namespace tovik
