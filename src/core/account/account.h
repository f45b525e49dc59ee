#pragma once

#include "core/account/admin_report.h"
#include "core/account/auth_client.h"
#include "core/account/referral_info.h"
#include "core/account/reward_memory.h"
#include "core/account/session_vault.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/main_task.h"
#include "core/concurrency/serial_queue.h"
#include "core/concurrency/task.h"
#include "core/store/dictation_record.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

// The signed-in user's state for the whole application: holds the backend's auth session,
// keeps it fresh, turns it into short-lived hosted credentials (ServerSession), signs the
// user in and out, and makes the backend calls for the user. One instance, main thread
// only; emits changed() whenever a published field changes.
//
// Renewals are single-flight (a trigger that comes while one runs joins it), and every
// answer that arrives after a sign-out, or after another sign-in replaced the session, is
// dropped: it never brings a session, credentials or the active state back.
class Account final : public QObject {
    Q_OBJECT
public:
    enum class State { active, signedOut, checking, fairUse, offline };

    // Over the backend of the settings (ServerSession) and the given secret store; without
    // one the session lasts for the run only.
    explicit Account(std::shared_ptr<SecretStore> secrets = {}, QObject* parent = nullptr);
    Account(AuthClient client, std::shared_ptr<SecretStore> secrets, QObject* parent = nullptr);
    ~Account() override;

    // --- Published state -----------------------------------------------------------------
    State state() const { return m_state; }
    bool isSignedIn() const { return m_session.has_value() || m_previewing; }
    bool isAdmin() const { return m_isAdmin; }
    const std::optional<QString>& email() const { return m_email; }
    const std::optional<QString>& linkError() const { return m_linkError; }
    const std::optional<QString>& inviteResult() const { return m_inviteResult; }
    const std::optional<QString>& pendingInviteCode() const { return m_pendingInviteCode; }
    const std::optional<AuthSession>& session() const { return m_session; }
    const AuthClient& client() const { return m_client; }

    // Render tools and benchmarks draw the signed-in look without a session.
    void setPreviewing(bool previewing);
    void setEmailForPreview(const std::optional<QString>& email);
    void setStateForPreview(State state);
    void setInviteResultForPreview(const std::optional<QString>& result);
    // The main window has shown the invite result: it goes back to none.
    void clearInviteResult();

    // Set by the shell before start(): after a sign-in link completes, and when an invite
    // link arrives while signed out.
    std::function<void()> onSignedIn;
    std::function<void()> onInviteLink;
    // Once the keyring has handed over the session of an earlier run (start() does not wait).
    std::function<void()> onStoredSession;
    // Set by the product-data code: the install id sent with a deletion, and what to clear
    // and renew after the backend deleted the account.
    std::function<std::optional<QString>()> productInstallID;
    std::function<void()> onAccountDeleted;

    // --- Lifecycle -----------------------------------------------------------------------
    // Asks the keyring for the stored session (none in a QA run) away from the main thread,
    // renews it once it is there, and renews every 300 seconds.
    void start();
    // The shell calls this when the computer wakes from sleep.
    void systemDidWake();
    Task<void> renew();
    // renew() unless the held credentials are good for more than 600 seconds.
    Task<void> renewIfNeeded();
    // The held session, refreshed first when fewer than 300 seconds are left; none when
    // signed out or when the refresh was rejected (which signs out).
    Task<std::optional<AuthSession>> freshSession();
    void signOut();
    // The access token of a fresh session, or none; never fails.
    Task<std::optional<QString>> productDataToken();

    // --- Signing in ----------------------------------------------------------------------
    Task<void> sendLink(const QString& email);
    Task<void> redeem(const QString& code, const std::optional<QString>& email);
    Task<void> claimPendingInvite();
    // Every URL the system opens with the application: "tovik://auth-callback…" finishes a
    // sign-in, "tovik://invite?c=…" carries a friend's invite.
    void handle(const QUrl& url);

    // --- Backend calls for the signed-in user --------------------------------------------
    Task<ReferralInfo> referralInfo();
    Task<QList<AdminReport>> reports();
    Task<void> markReportValid(qint64 id);
    Task<void> sendFeedback(const QString& message, const std::optional<DictationRecord>& dictation);
    // None while signed out.
    Task<std::optional<QByteArray>> exportServerData();
    Task<void> deleteAccount();

    // The file that keeps the verifier of a sign-in link sent in an earlier run.
    static QString pendingSignInPath();
    // The case name logged with "Account: ".
    static QString stateName(State state);

Q_SIGNALS:
    void changed();

private:
    template <class T>
    using Result = Continuation<T>;

    void setState(State state);
    void install(const AuthSession& session);
    void apply(const SessionResult& result);
    void scheduleTick();
    std::optional<QString> pendingVerifier();
    void forgetVerifier(const QString& used);
    void keepVerifier(const QString& verifier);
    QDateTime now() const { return Clock::current().now(); }

    MainTask renewing(Result<void> result, quint64 generation);
    MainTask refreshing(Result<std::optional<AuthSession>> result, AuthSession old, quint64 generation);
    MainTask tokening(Result<std::optional<QString>> result);
    MainTask sendingLink(Result<void> result, QString email);
    MainTask redeeming(Result<void> result, QString code, std::optional<QString> email);
    MainTask claiming(Result<void> result);
    MainTask finishingSignIn(QUrl url, QString verifier);
    template <class T, class Call>
    MainTask signedInCall(Result<T> result, Call call);
    MainTask sendingFeedback(Result<void> result, QJsonObject body);
    MainTask exporting(Result<std::optional<QByteArray>> result);
    MainTask deleting(Result<void> result);

    // The keyring is asked on a queue of its own, in the order of the calls: nothing on the
    // main thread waits for it.
    void keepSession(const AuthSession& session);
    void forgetStoredSession();
    void adoptStored(const AuthSession& stored);

    AuthClient m_client;
    SessionVault m_vault;
    std::unique_ptr<SerialQueue> m_keyring = std::make_unique<SerialQueue>(QStringLiteral("keyring"));
    RewardMemory m_rewards;
    std::optional<AuthSession> m_session;
    State m_state = State::signedOut;
    bool m_isAdmin = false;
    bool m_previewing = false;
    std::optional<QString> m_email;
    std::optional<QString> m_linkError;
    std::optional<QString> m_inviteResult;
    std::optional<QString> m_pendingInviteCode;
    std::optional<QString> m_oauthVerifier;

    // Bumped by every sign-out and sign-in: answers for an older generation are dropped.
    quint64 m_generation = 0;
    Task<void> m_renewal;
    quint64 m_renewalGeneration = 0;
    Task<std::optional<AuthSession>> m_refresh;
    quint64 m_refreshGeneration = 0;
    Timer m_timer;
    Life m_life;
};

} // namespace tovik
