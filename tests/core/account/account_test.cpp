#include "core/account/account.h"
#include "core/account/auth_error.h"
#include "core/account/backend_url.h"
#include "core/account/invite_code.h"
#include "core/account/memory_secret_store.h"
#include "core/cleanup/server_cleanup.h"
#include "core/concurrency/virtual_clock.h"
#include "core/log/log.h"
#include "core/providers/server_session.h"
#include "core/settings/tovik_settings.h"

#include "account_test_support.h"
#include "fakes/fake_backend.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>

namespace tovik {
namespace {

using fakes::FakeBackend;
using State = Account::State;

QString logText()
{
    Log::flush();
    QFile file(Log::fileURL());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

class AccountTest : public testing::Test {
protected:
    void SetUp() override
    {
        ServerSession::set(std::nullopt);
        ServerSession::setSignedIn(false);
        QFile::remove(Account::pendingSignInPath());
        RewardMemory(TovikSettings::defaults()).clearInvite();
    }

    std::unique_ptr<Account> make()
    {
        auto made = std::make_unique<Account>(AuthClient(backend.baseURL(), FakeBackend::publishableKey), secrets);
        made->onSignedIn = [this] { ++signedInCalls; };
        made->onInviteLink = [this] { ++inviteLinkCalls; };
        return made;
    }

    // Signs in by e-mailed link and waits for the first renewal.
    void signInByLink(Account& on, const QString& email = QStringLiteral("ann@example.com"))
    {
        test::finish(on.sendLink(email));
        on.handle(backend.latestLinkCallback());
        ASSERT_TRUE(test::waitUntil([&] { return on.state() == State::active; }));
    }

    // Waits until a renewal's answer is in place: credentials expiring `lifetime` seconds from now.
    void waitForCredentials(int lifetime)
    {
        const QDateTime expected = clock.now().addSecs(lifetime);
        EXPECT_TRUE(test::waitUntil([&] { return ServerSession::current() && ServerSession::current()->expiresAt >= expected; }))
            << lifetime;
    }

    // Whether the keyring comes to hold `expected` (the account writes it away from the main thread).
    bool keeps(const std::optional<AuthSession>& expected)
    {
        return test::waitUntil([&] { return SessionVault(secrets).load() == expected; });
    }

    void waitForSessionCalls(int count)
    {
        EXPECT_TRUE(test::waitUntil([&] { return backend.count(QStringLiteral("functions/v1/session")) >= count; }))
            << count;
    }

    VirtualClock clock;
    ScopedClock scopedClock{clock};
    FakeBackend backend;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    int signedInCalls = 0;
    int inviteLinkCalls = 0;
    std::unique_ptr<Account> account = make();
};

TEST_F(AccountTest, SignInByLinkHandsTheCredentialsToTheEngines)
{
    test::finish(account->sendLink(QStringLiteral("  Ann@Example.COM\n")));
    EXPECT_EQ(backend.bodies(QStringLiteral("auth/v1/otp")).last().value(QStringLiteral("email")).toString(),
              QStringLiteral("ann@example.com"));
    // The verifier waits in a file only the user can read.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(Account::pendingSignInPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(TovikSettings::defaults().contains(QStringLiteral("pendingSignIn")));

    account->handle(backend.latestLinkCallback());
    ASSERT_TRUE(test::waitUntil([&] { return account->state() == State::active && signedInCalls == 1; }));
    EXPECT_EQ(account->email(), QStringLiteral("ann@example.com"));
    EXPECT_TRUE(ServerSession::signedIn());
    EXPECT_TRUE(keeps(account->session()));
    EXPECT_FALSE(QFile::exists(Account::pendingSignInPath()));

    // Hosted speech takes the issued key, the hosted cleanup the issued pass.
    const auto credentials = ServerSession::current();
    ASSERT_TRUE(credentials);
    EXPECT_EQ(ProviderAuth::openAIRealtimeKey(), credentials->openAIKey);
    TovikSettings::defaults().setString(ServerSession::baseURLKey, backend.baseURL().toString());
    const CleanupOutput cleaned = ServerCleanup(ServerCleanup::Mode::cleanup).clean({}, QStringLiteral("hello"), 64);
    TovikSettings::defaults().remove(ServerSession::baseURLKey);
    EXPECT_EQ(cleaned.text, QStringLiteral("Cleaned text."));
    EXPECT_EQ(backend.requests(QStringLiteral("functions/v1/cleanup")).last().header("Authorization"),
              "Bearer " + credentials->cleanupPass.toUtf8());

    // The same link again finds no verifier.
    account->handle(backend.latestLinkCallback());
    EXPECT_EQ(account->linkError(), QStringLiteral("That link is from an older request. Send a new one."));
    EXPECT_TRUE(backend.violations().isEmpty()) << backend.violations().join(u'\n').toStdString();
}

TEST_F(AccountTest, AStoredVerifierServesALaterRunForAnHour)
{
    test::finish(account->sendLink(QStringLiteral("ann@example.com")));
    account = make(); // a restart
    account->handle(backend.latestLinkCallback(true));
    EXPECT_TRUE(test::waitUntil([&] { return account->isSignedIn(); }));
    account->signOut();

    test::finish(account->sendLink(QStringLiteral("ann@example.com")));
    clock.advance(3601);
    auto restarted = make();
    restarted->handle(backend.latestLinkCallback());
    EXPECT_EQ(restarted->linkError(), QStringLiteral("That link is from an older request. Send a new one."));
    EXPECT_FALSE(restarted->isSignedIn());

    // In the run that sent it, a link finishes however late it comes.
    test::finish(account->sendLink(QStringLiteral("ann@example.com")));
    clock.advance(7200);
    account->handle(backend.latestLinkCallback());
    EXPECT_TRUE(test::waitUntil([&] { return account->isSignedIn(); }));
}

TEST_F(AccountTest, AForgedCallbackLeavesTheVerifierForTheGenuineLink)
{
    const QUrl forged(QStringLiteral("tovik://auth-callback?code=forged"));
    const QString refused =
        QStringLiteral("That link expired or was already used. Send a new one, and open only the newest email.");
    test::finish(account->sendLink(QStringLiteral("ann@example.com")));
    account->handle(forged);
    EXPECT_TRUE(test::waitUntil([&] { return account->linkError() == refused; }));
    account->handle(backend.latestLinkCallback());
    EXPECT_TRUE(test::waitUntil([&] { return account->isSignedIn(); }));
    account->signOut();

    // The same for the verifier kept for a later run; the exchange that worked spends it.
    test::finish(account->sendLink(QStringLiteral("ann@example.com")));
    account = make();
    account->handle(forged);
    EXPECT_TRUE(test::waitUntil([&] { return account->linkError() == refused; }));
    EXPECT_TRUE(QFile::exists(Account::pendingSignInPath()));
    account->handle(backend.latestLinkCallback());
    EXPECT_TRUE(test::waitUntil([&] { return account->isSignedIn(); }));
    EXPECT_FALSE(QFile::exists(Account::pendingSignInPath()));
}

TEST_F(AccountTest, FailedCallbacksSayWhy)
{
    struct Case {
        const char* callback;
        QString shown;
    };
    const Case cases[] = {
        {"tovik://auth-callback#error_code=otp_expired&error=access_denied",
         QStringLiteral("That link expired or was already used. Send a new one, and open only the newest email.")},
        {"tovik://auth-callback?error=access_denied&error_description=Email%20link%20is%20invalid",
         QStringLiteral("Couldn't sign in with that link. Send a new one.")},
        {"tovik://auth-callback?code=unknown", QStringLiteral("That link expired or was already used. Send a new one, and open only the newest email.")},
    };
    for (const Case& c : cases) {
        test::finish(account->sendLink(QStringLiteral("ann@example.com")));
        account->handle(QUrl(QString::fromUtf8(c.callback)));
        EXPECT_TRUE(test::waitUntil([&] { return account->linkError() == c.shown; })) << c.callback;
        EXPECT_FALSE(account->isSignedIn());
    }
    EXPECT_TRUE(logText().contains(QStringLiteral("Sign-in callback failed: Server 400: otp_expired")));
    EXPECT_TRUE(logText().contains(QStringLiteral("Sign-in callback failed: Server 400: access_denied")));
}

TEST_F(AccountTest, InviteCodeSignIn)
{
    RewardMemory(TovikSettings::defaults()).keepInvite(QStringLiteral("ZZ99YY88"), clock.now());
    EXPECT_EQ(test::failure(account->redeem(QStringLiteral("WRONG1234567"), std::nullopt)),
              QStringLiteral("Server 409: invalid_code"));
    EXPECT_FALSE(account->isSignedIn());

    test::finish(account->redeem(FakeBackend::adminCode, QStringLiteral(" Bo@Example.com\n")));
    EXPECT_EQ(account->state(), State::active);
    EXPECT_EQ(account->email(), QStringLiteral("bo@example.com"));
    const QJsonObject body = backend.bodies(QStringLiteral("functions/v1/redeem")).last();
    EXPECT_EQ(body.value(QStringLiteral("email")).toString(), QStringLiteral("bo@example.com"));
    EXPECT_EQ(body.value(QStringLiteral("hardware_hash")).toString().size(), 64);
    // The kept personal code is forgotten, not claimed; no sign-in hook for a redeem.
    EXPECT_EQ(RewardMemory(TovikSettings::defaults()).pendingInvite(clock.now()), std::nullopt);
    EXPECT_EQ(backend.count(QStringLiteral("functions/v1/rewards")), 0);
    EXPECT_EQ(signedInCalls, 0);
}

TEST_F(AccountTest, RenewsOnTimeAndOnWake)
{
    backend.setCredentialLifetime(900);
    account->start();
    signInByLink(*account);
    waitForCredentials(900);

    // 600 seconds left at the tick: renewed.
    clock.advance(300);
    waitForCredentials(900);
    backend.setCredentialLifetime(3600);
    clock.advance(300);
    waitForCredentials(3600);
    EXPECT_EQ(backend.count(QStringLiteral("functions/v1/session")), 3);
    // Good for longer than 600 seconds: neither a tick nor a wake asks again.
    clock.advance(300);
    account->systemDidWake();
    test::waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(backend.count(QStringLiteral("functions/v1/session")), 3);

    // A wake between two ticks with little time left renews.
    backend.setCredentialLifetime(700);
    test::finish(account->renew());
    clock.advance(150);
    account->systemDidWake();
    waitForSessionCalls(5);
}

TEST_F(AccountTest, RefreshesTheTokenBeforeUsingIt)
{
    backend.setAccessLifetime(400);
    signInByLink(*account);
    clock.advance(100); // 300 seconds left: used as it is
    EXPECT_EQ(test::finish(account->freshSession()), account->session());
    EXPECT_EQ(backend.count(QStringLiteral("auth/v1/token")), 1);
    clock.advance(1); // 299 left: refreshed first, once for two callers
    const auto first = account->freshSession();
    const auto second = account->freshSession();
    const auto fresh = test::finish(first);
    EXPECT_EQ(test::finish(second), fresh);
    EXPECT_EQ(backend.count(QStringLiteral("auth/v1/token")), 2);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(keeps(fresh));

    // A rejected refresh token signs out before the session function is asked.
    backend.revokeRefreshTokens();
    clock.advance(300);
    const int before = backend.count(QStringLiteral("functions/v1/session"));
    test::finish(account->renew());
    EXPECT_EQ(account->state(), State::signedOut);
    EXPECT_TRUE(keeps(std::nullopt));
    EXPECT_EQ(backend.count(QStringLiteral("functions/v1/session")), before);
}

TEST_F(AccountTest, RenewalsAreSingleFlightAndNeverOutliveASignOut)
{
    signInByLink(*account);
    backend.setSessionDelayMs(400);
    const int before = backend.count(QStringLiteral("functions/v1/session"));
    const Task<void> renewal = account->renew();
    account->systemDidWake();
    clock.advance(300);
    EXPECT_TRUE(test::waitUntil([&] { return backend.count(QStringLiteral("functions/v1/session")) == before + 1; }));
    // Signed out while the answer is on its way: it brings nothing back.
    account->signOut();
    test::finish(renewal);
    EXPECT_TRUE(test::waitUntil([&] { return backend.server().requestCount() > 0 && backend.count(QStringLiteral("auth/v1/logout")) == 1; }));
    EXPECT_EQ(backend.count(QStringLiteral("functions/v1/session")), before + 1);
    EXPECT_EQ(account->state(), State::signedOut);
    EXPECT_FALSE(account->isSignedIn());
    EXPECT_FALSE(ServerSession::current());
    EXPECT_FALSE(ServerSession::signedIn());
    EXPECT_TRUE(keeps(std::nullopt));

    // A refresh answer that arrives after the sign-out is dropped the same way.
    backend.setSessionDelayMs(0);
    backend.setAccessLifetime(200);
    signInByLink(*account);
    const auto refreshing = account->freshSession();
    account->signOut();
    EXPECT_EQ(test::finish(refreshing), std::nullopt);
    EXPECT_FALSE(account->isSignedIn());
    EXPECT_TRUE(keeps(std::nullopt));
}

TEST_F(AccountTest, SessionAnswersMoveTheState)
{
    signInByLink(*account);
    backend.setSessionAnswer(FakeBackend::SessionAnswer::fairUse);
    test::finish(account->renew());
    EXPECT_EQ(account->state(), State::fairUse);
    EXPECT_FALSE(ServerSession::current());

    backend.setSessionAnswer(FakeBackend::SessionAnswer::fail);
    test::finish(account->renew());
    EXPECT_EQ(account->state(), State::offline);
    EXPECT_TRUE(account->isSignedIn());
    EXPECT_TRUE(logText().contains(QStringLiteral("Session check failed: Server 503: upstream unavailable")));

    backend.setSessionAnswer(FakeBackend::SessionAnswer::grant);
    backend.setAdmin(true);
    test::finish(account->renew());
    EXPECT_EQ(account->state(), State::active);
    EXPECT_TRUE(account->isAdmin());

    // A failure while valid credentials are held keeps the state and the credentials.
    backend.setSessionAnswer(FakeBackend::SessionAnswer::fail);
    test::finish(account->renew());
    EXPECT_EQ(account->state(), State::active);
    EXPECT_TRUE(ServerSession::current());

    backend.setSessionAnswer(FakeBackend::SessionAnswer::reject);
    test::finish(account->renew());
    EXPECT_EQ(account->state(), State::signedOut);
    EXPECT_FALSE(account->isAdmin());
    EXPECT_TRUE(keeps(std::nullopt));
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Session rejected: Server 401: session revoked")));
    EXPECT_TRUE(log.contains(QStringLiteral("Account: offline")));
    EXPECT_TRUE(log.contains(QStringLiteral("Signed out")));
}

TEST_F(AccountTest, StartLoadsTheStoredSessionExceptInAQARun)
{
    account->start();
    EXPECT_EQ(account->state(), State::signedOut);
    clock.advance(300);
    EXPECT_EQ(backend.server().requestCount(), 0);

    signInByLink(*account);
    ASSERT_TRUE(keeps(account->session()));
    const auto stored = SessionVault(secrets).load();
    {
        test::EnvGuard suite("TOVIK_DEFAULTS_SUITE", QByteArray("com.kelm.tovik.qa-account"));
        test::EnvGuard audio("TOVIK_QA_AUDIO_DIR", QByteArray("/tmp"));
        auto qa = make();
        qa->start();
        EXPECT_FALSE(qa->isSignedIn());
        EXPECT_EQ(SessionVault(secrets).load(), stored);
    }
    ServerSession::set(std::nullopt);
    auto restarted = make();
    restarted->start();
    EXPECT_TRUE(test::waitUntil([&] { return restarted->state() == State::active; }));
    EXPECT_TRUE(ServerSession::signedIn());
}

// A keyring that answers only when let go, as a Secret Service that does not answer.
class SlowSecretStore final : public SecretStore {
public:
    explicit SlowSecretStore(std::shared_ptr<SecretStore> inner) : m_inner(std::move(inner)) {}
    std::optional<QByteArray> read(const SecretItem& item) override
    {
        std::unique_lock lock(m_mutex);
        m_released.wait(lock, [this] { return m_open; });
        return m_inner->read(item);
    }
    bool write(const SecretItem& item, const QByteArray& bytes) override { return m_inner->write(item, bytes); }
    void remove(const SecretItem& item) override { m_inner->remove(item); }
    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_released.notify_all();
    }

private:
    std::shared_ptr<SecretStore> m_inner;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_open = false;
};

// Nothing waits for the keyring: the account starts signed out and takes the stored session
// when it comes, unless the user signed in or out meanwhile.
TEST_F(AccountTest, StartDoesNotWaitForTheKeyring)
{
    signInByLink(*account);
    ASSERT_TRUE(keeps(account->session()));
    const auto stored = account->session();
    for (const bool signOutMeanwhile : {false, true}) {
        ServerSession::set(std::nullopt);
        ServerSession::setSignedIn(false);
        auto slow = std::make_shared<SlowSecretStore>(secrets);
        auto restarted = std::make_unique<Account>(AuthClient(backend.baseURL(), FakeBackend::publishableKey), slow);
        int loaded = 0;
        restarted->onStoredSession = [&] { ++loaded; };
        restarted->start();
        EXPECT_EQ(restarted->state(), State::signedOut);
        EXPECT_FALSE(restarted->isSignedIn());
        if (signOutMeanwhile)
            restarted->signOut();
        slow->release();
        if (signOutMeanwhile) {
            test::waitUntil([] { return false; }, std::chrono::milliseconds(200));
            EXPECT_FALSE(restarted->isSignedIn());
            EXPECT_EQ(loaded, 0);
            EXPECT_TRUE(keeps(std::nullopt));
        } else {
            EXPECT_TRUE(test::waitUntil([&] { return restarted->state() == State::active; }));
            EXPECT_EQ(restarted->session(), stored);
            EXPECT_EQ(loaded, 1);
        }
    }
}

TEST_F(AccountTest, WithoutASecretStoreTheSessionLastsForTheRun)
{
    secrets->setFailing(true);
    signInByLink(*account);
    EXPECT_TRUE(account->isSignedIn());
    EXPECT_FALSE(SessionVault(secrets).load());
    auto restarted = make();
    restarted->start();
    EXPECT_FALSE(restarted->isSignedIn());
}

TEST_F(AccountTest, InviteLinksAreKeptAndClaimed)
{
    account->handle(QUrl(QStringLiteral("tovik://invite?c=admn-2345-wxyz")));
    EXPECT_EQ(account->pendingInviteCode(), QStringLiteral("ADMN2345WXYZ"));
    EXPECT_EQ(RewardMemory(TovikSettings::defaults()).pendingInvite(clock.now()), std::nullopt);
    account->handle(QUrl(QStringLiteral("tovik://invite?c=zz99-yy88")));
    EXPECT_EQ(inviteLinkCalls, 2);
    EXPECT_EQ(account->pendingInviteCode(), QStringLiteral("ZZ99YY88"));

    signInByLink(*account);
    EXPECT_TRUE(test::waitUntil([&] { return account->inviteResult() == QStringLiteral("Your friend's invite worked."); }));
    const QJsonObject claim = backend.bodies(QStringLiteral("functions/v1/rewards")).last();
    EXPECT_EQ(claim.value(QStringLiteral("code")).toString(), QStringLiteral("ZZ99YY88"));
    EXPECT_EQ(claim.value(QStringLiteral("action")).toString(), QStringLiteral("claim"));
    EXPECT_EQ(account->pendingInviteCode(), std::nullopt);

    // Signed in: a 12-character code does nothing; one's own code is refused with its message.
    account->handle(QUrl(QStringLiteral("tovik://invite?c=ADMN2345WXYZ")));
    account->handle(QUrl(QStringLiteral("tovik://invite?code=AB12CD34")));
    EXPECT_TRUE(test::waitUntil([&] { return account->inviteResult() == QStringLiteral("That's your own invite. Send it to a friend."); }));
    EXPECT_EQ(backend.count(QStringLiteral("functions/v1/rewards")), 2);
    backend.failFunction(QStringLiteral("rewards"), fakes::Reply::text("overloaded", 500));
    account->handle(QUrl(QStringLiteral("tovik://invite?c=QQ11WW22")));
    EXPECT_TRUE(test::waitUntil([&] { return account->inviteResult() == QStringLiteral("Couldn't use that invite. Try again in a while."); }));
    account->handle(QUrl(QStringLiteral("tovik://invite")));
    account->handle(QUrl(QStringLiteral("tovik://elsewhere?x=1")));
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Invite claim failed: Server 409: own_code")));
    EXPECT_TRUE(log.contains(QStringLiteral("Invite link without a code")));
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown link: tovik://elsewhere?x=1")));
}

TEST_F(AccountTest, BackendCallsForTheUser)
{
    const QString notSignedIn = QStringLiteral("Bad response: Not signed in");
    EXPECT_EQ(test::failure(account->referralInfo()), notSignedIn);
    EXPECT_EQ(test::failure(account->reports()), notSignedIn);
    EXPECT_EQ(test::failure(account->deleteAccount()), notSignedIn);
    EXPECT_EQ(test::finish(account->exportServerData()), std::nullopt);
    EXPECT_EQ(test::finish(account->productDataToken()), std::nullopt);
    test::finish(account->sendFeedback(QStringLiteral("x"), std::nullopt));
    const auto general = backend.requests(QStringLiteral("functions/v1/feedback")).last();
    EXPECT_TRUE(general.header("Authorization").isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(general.body).object().keys(),
              (QStringList{QStringLiteral("build"), QStringLiteral("kind"), QStringLiteral("message"), QStringLiteral("os")}));
    EXPECT_EQ(backend.server().requestCount(), 1);

    backend.setAdmin(true);
    backend.setReferral(QStringLiteral("AB12CD34"), 3);
    backend.setReports(QJsonDocument::fromJson(R"([{"id":7,"message":"m","user_id":"u"}])").array());
    signInByLink(*account);
    EXPECT_EQ(test::finish(account->referralInfo()).joined, 3);
    EXPECT_EQ(test::finish(account->reports()).first().id, 7);
    EXPECT_EQ(backend.bodies(QStringLiteral("functions/v1/admin")).last(),
              (QJsonObject{{QStringLiteral("action"), QStringLiteral("reports")}, {QStringLiteral("limit"), 40}}));
    test::finish(account->markReportValid(7));
    EXPECT_EQ(backend.bodies(QStringLiteral("functions/v1/admin")).last().value(QStringLiteral("id")).toInt(), 7);
    EXPECT_TRUE(test::finish(account->exportServerData())->contains("user_id"));
    EXPECT_EQ(test::finish(account->productDataToken()), account->session()->accessToken);

    DictationRecord record;
    record.rawText = QStringLiteral("said this");
    record.cleanedText = QStringLiteral("Said this.");
    test::finish(account->sendFeedback(QStringLiteral("wrong word"), record));
    const auto report = backend.requests(QStringLiteral("functions/v1/feedback")).last();
    EXPECT_FALSE(report.header("Authorization").isEmpty());
    const QJsonObject body = QJsonDocument::fromJson(report.body).object();
    EXPECT_EQ(body.value(QStringLiteral("kind")).toString(), QStringLiteral("dictation"));
    EXPECT_EQ(body.value(QStringLiteral("wrote")).toString(), QStringLiteral("Said this."));
    EXPECT_EQ(body.value(QStringLiteral("app")).toString(), QString());

    // A refused deletion leaves the user signed in; a done one clears, renews, then signs out.
    QStringList steps;
    account->productInstallID = [] { return std::optional<QString>(QStringLiteral("INSTALL-1")); };
    account->onAccountDeleted = [&] { steps.append(QStringLiteral("deleted, signed in: %1").arg(account->isSignedIn())); };
    backend.failFunction(QStringLiteral("delete-account"), fakes::Reply::json(R"({"error":"later"})", 503));
    EXPECT_EQ(test::failure(account->deleteAccount()), QStringLiteral("Server 503: later"));
    EXPECT_TRUE(account->isSignedIn());
    backend.failFunction(QStringLiteral("delete-account"), fakes::Reply::json("{}"));
    test::finish(account->deleteAccount());
    EXPECT_EQ(backend.bodies(QStringLiteral("functions/v1/delete-account")).last(),
              (QJsonObject{{QStringLiteral("install_id"), QStringLiteral("INSTALL-1")}}));
    EXPECT_EQ(steps, QStringList{QStringLiteral("deleted, signed in: 1")});
    EXPECT_FALSE(account->isSignedIn());
    EXPECT_TRUE(logText().contains(QStringLiteral("Account deleted")));
    EXPECT_TRUE(backend.violations().isEmpty()) << backend.violations().join(u'\n').toStdString();
}

} // namespace
} // namespace tovik
