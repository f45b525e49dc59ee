#include "core/account/account.h"

#include "core/account/device_id.h"
#include "core/account/invite_code.h"
#include "core/brand/brand.h"
#include "core/error_text.h"
#include "core/keys/private_file.h"
#include "core/log/log.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace tovik {

namespace {

// A verifier kept from an earlier run is good for this long.
constexpr double storedVerifierLifetime = 3600;

const QString olderRequest = QStringLiteral("That link is from an older request. Send a new one.");
const QString expiredLink =
    QStringLiteral("That link expired or was already used. Send a new one, and open only the newest email.");
const QString failedLink = QStringLiteral("Couldn't sign in with that link. Send a new one.");
const QString claimFailed = QStringLiteral("Couldn't use that invite. Try again in a while.");

double secondsSince1970(const QDateTime& time)
{
    return double(time.toMSecsSinceEpoch()) / 1000.0;
}

// What the kept file holds; empty when it is missing or unreadable.
QJsonObject readPending(QFile& file)
{
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.read(64 * 1024)).object() : QJsonObject();
}

} // namespace

QString Account::pendingSignInPath()
{
    return Brand::supportDirectory() + QStringLiteral("/pending-sign-in.json");
}

// The verifier waits in a file only its owner can read, not among the settings, which
// are shown, exported and synchronised more freely.
void Account::keepVerifier(const QString& verifier)
{
    const QJsonObject pending{{QStringLiteral("verifier"), verifier}, {QStringLiteral("at"), secondsSince1970(now())}};
    if (!writePrivateFile(pendingSignInPath(), QJsonDocument(pending).toJson(QJsonDocument::Compact)))
        Log::error(QStringLiteral("Couldn't keep the sign-in link's verifier; only this run can finish it"));
}

// The verifier of the newest link: the one this run sent, else one kept by an earlier run
// for an hour. A callback only borrows it: one that anybody could open (a forged link, an old
// one) must not use it up before the genuine link comes.
std::optional<QString> Account::pendingVerifier()
{
    if (m_oauthVerifier)
        return m_oauthVerifier;
    QFile file(pendingSignInPath());
    const QJsonObject pending = readPending(file);
    const QJsonValue stored = pending.value(QStringLiteral("verifier"));
    const QJsonValue at = pending.value(QStringLiteral("at"));
    if (stored.isString() && at.isDouble() && secondsSince1970(now()) - at.toDouble() < storedVerifierLifetime)
        return stored.toString();
    file.remove(); // over the hour, unreadable, or not there
    return std::nullopt;
}

// A code was exchanged with `used`: it is spent. A newer link's verifier stays.
void Account::forgetVerifier(const QString& used)
{
    if (m_oauthVerifier == used)
        m_oauthVerifier.reset();
    QFile file(pendingSignInPath());
    if (readPending(file).value(QStringLiteral("verifier")).toString() == used)
        file.remove();
}

Task<void> Account::sendLink(const QString& email)
{
    Result<void> result;
    sendingLink(result, email.trimmed().toLower());
    return result.task();
}

MainTask Account::sendingLink(Result<void> result, QString email)
{
    try {
        auto sending = onMain(m_client.sendLink(email), m_life);
        const QString verifier = co_await sending;
        m_oauthVerifier = verifier;
        m_linkError.reset();
        keepVerifier(verifier);
        Q_EMIT changed();
        result.resume();
    } catch (...) {
        result.resumeThrowing(std::current_exception());
    }
}

void Account::handle(const QUrl& url)
{
    MainThread::assertCurrent("Account::handle");
    const bool ours = url.scheme() == u"tovik";
    if (ours && url.host() == u"auth-callback") {
        const auto verifier = pendingVerifier();
        if (!verifier) {
            m_linkError = olderRequest;
            Q_EMIT changed();
            return;
        }
        finishingSignIn(url, *verifier);
        return;
    }
    if (ours && url.host() == u"invite") {
        const auto code = InviteCode::code(url);
        if (!code) {
            Log::info(QStringLiteral("Invite link without a code"));
            return;
        }
        const bool personal = InviteCode::kind(*code) == InviteCode::Kind::personal;
        if (!m_session) {
            if (personal)
                m_rewards.keepInvite(*code, now());
            m_pendingInviteCode = code;
            Q_EMIT changed();
            if (onInviteLink)
                onInviteLink();
            return;
        }
        if (!personal)
            return;
        m_rewards.keepInvite(*code, now());
        claimPendingInvite();
        return;
    }
    Log::info(QStringLiteral("Unknown link: ") + url.toString(QUrl::FullyEncoded));
}

MainTask Account::finishingSignIn(QUrl url, QString verifier)
{
    std::optional<AuthSession> session;
    std::exception_ptr error;
    try {
        auto finishing = onMain(m_client.oauthFinish(url, verifier), m_life);
        session = co_await finishing;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        const QString text = errorText(error);
        Log::error(QStringLiteral("Sign-in callback failed: ") + text);
        const QString lower = text.toLower();
        m_linkError = lower.contains(u"expired") || lower.contains(u"invalid") ? expiredLink : failedLink;
        Q_EMIT changed();
        co_return;
    }
    forgetVerifier(verifier);
    install(*session);
    m_linkError.reset();
    Q_EMIT changed();
    auto renewal = onMain(renew(), m_life);
    co_await renewal;
    if (onSignedIn)
        onSignedIn();
    auto claim = onMain(claimPendingInvite(), m_life);
    co_await claim;
}

Task<void> Account::redeem(const QString& code, const std::optional<QString>& email)
{
    Result<void> result;
    redeeming(result, code, email ? std::optional(email->trimmed().toLower()) : std::nullopt);
    return result.task();
}

MainTask Account::redeeming(Result<void> result, QString code, std::optional<QString> email)
{
    try {
        auto redeemingCode = onMain(m_client.redeem(code, email, DeviceID::hash()), m_life);
        const AuthSession session = co_await redeemingCode;
        install(session);
        m_rewards.clearInvite();
        m_pendingInviteCode.reset();
        Q_EMIT changed();
    } catch (...) {
        result.resumeThrowing(std::current_exception());
        co_return;
    }
    auto renewal = onMain(renew(), m_life);
    co_await renewal;
    result.resume();
}

Task<void> Account::claimPendingInvite()
{
    Result<void> result;
    claiming(result);
    return result.task();
}

MainTask Account::claiming(Result<void> result)
{
    const auto code = m_rewards.pendingInvite(now());
    if (!code) {
        result.resume();
        co_return;
    }
    std::optional<AuthSession> session;
    try {
        auto fresh = onMain(freshSession(), m_life);
        session = co_await fresh;
    } catch (...) {
        // The code stays kept for a later attempt.
    }
    if (!session) {
        result.resume();
        co_return;
    }
    m_rewards.clearInvite();
    m_pendingInviteCode.reset();
    Q_EMIT changed();
    std::exception_ptr error;
    try {
        auto claim = onMain(m_client.claimReferral(*session, *code, DeviceID::hash()), m_life);
        co_await claim;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        Log::error(QStringLiteral("Invite claim failed: ") + errorText(error));
        m_inviteResult = InviteCode::message(error).value_or(claimFailed);
        Q_EMIT changed();
        result.resume();
        co_return;
    }
    Log::info(QStringLiteral("Joined with a friend's invite"));
    auto renewal = onMain(renew(), m_life);
    co_await renewal;
    m_inviteResult = QStringLiteral("Your friend's invite worked.");
    Q_EMIT changed();
    result.resume();
}

} // namespace tovik
