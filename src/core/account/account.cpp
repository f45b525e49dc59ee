#include "core/account/account.h"

#include "core/account/auth_error.h"
#include "core/account/backend_url.h"
#include "core/account/device_id.h"
#include "core/concurrency/main_thread.h"
#include "core/error_text.h"
#include "core/log/log.h"
#include "core/providers/server_session.h"
#include "core/brand/qa_harness.h"
#include "core/settings/tovik_settings.h"

namespace tovik {

namespace {

constexpr double renewalPeriod = 300;
// Credentials good for longer than this are not renewed by the timer or a wake.
constexpr qint64 renewalMarginMs = 600'000;

// The error as an AuthError, when it is one.
std::optional<AuthError> authError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AuthError& auth) {
        return auth;
    } catch (...) {
        return std::nullopt;
    }
}

template <class T>
Task<T> finished(T value)
{
    return Task<T>::ready(std::move(value));
}

Task<void> finishedVoid()
{
    Continuation<void> done;
    done.resume();
    return done.task();
}

} // namespace

Account::Account(std::shared_ptr<SecretStore> secrets, QObject* parent)
    : Account(AuthClient(ServerSession::baseURL(), ServerSession::publishableKey()), std::move(secrets), parent)
{
}

Account::Account(AuthClient client, std::shared_ptr<SecretStore> secrets, QObject* parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_vault(std::move(secrets))
    , m_rewards(TovikSettings::defaults())
{
}

Account::~Account()
{
    m_timer.cancel();
}

QString Account::stateName(State state)
{
    switch (state) {
    case State::active:
        return QStringLiteral("active");
    case State::signedOut:
        return QStringLiteral("signedOut");
    case State::checking:
        return QStringLiteral("checking");
    case State::fairUse:
        return QStringLiteral("fairUse");
    case State::offline:
        return QStringLiteral("offline");
    }
    return {};
}

void Account::setPreviewing(bool previewing)
{
    m_previewing = previewing;
    Q_EMIT changed();
}

void Account::setEmailForPreview(const std::optional<QString>& email)
{
    m_email = email;
    Q_EMIT changed();
}

void Account::setStateForPreview(State state)
{
    m_state = state;
    Q_EMIT changed();
}

void Account::setInviteResultForPreview(const std::optional<QString>& result)
{
    m_inviteResult = result;
    Q_EMIT changed();
}

void Account::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Log::info(QStringLiteral("Account: ") + stateName(state));
    Q_EMIT changed();
}

void Account::start()
{
    MainThread::assertCurrent("Account::start");
    ServerSession::setSignedIn(m_session.has_value());
    scheduleTick();
    // A QA run never uses (or touches) the stored sign-in.
    if (QAHarness::suite(QProcessEnvironment::systemEnvironment()))
        return;
    // Signed out until the keyring answers; a sign-in or sign-out meanwhile wins over it.
    const LifeToken life = m_life;
    const quint64 generation = m_generation;
    m_keyring->async([this, life, generation, vault = m_vault] {
        std::optional<AuthSession> stored = vault.load();
        if (!stored)
            return;
        MainThread::post([this, life, generation, stored = std::move(*stored)] {
            if (!life.expired() && generation == m_generation && !m_session)
                adoptStored(stored);
        });
    });
}

void Account::adoptStored(const AuthSession& stored)
{
    m_session = stored;
    m_email = stored.email;
    ServerSession::setSignedIn(true);
    m_state = State::checking;
    Q_EMIT changed();
    if (onStoredSession)
        onStoredSession();
    renew();
}

void Account::keepSession(const AuthSession& session)
{
    m_keyring->async([vault = m_vault, session] { vault.save(session); });
}

void Account::forgetStoredSession()
{
    m_keyring->async([vault = m_vault] { vault.clear(); });
}

void Account::scheduleTick()
{
    const LifeToken life = m_life;
    m_timer = Clock::current().after(renewalPeriod, [this, life] {
        MainThread::post([this, life] {
            if (life.expired())
                return;
            scheduleTick();
            renewIfNeeded();
        });
    });
}

void Account::systemDidWake()
{
    renewIfNeeded();
}

Task<void> Account::renewIfNeeded()
{
    if (!m_session)
        return finishedVoid();
    if (const auto credentials = ServerSession::current(); credentials && now().msecsTo(credentials->expiresAt) > renewalMarginMs)
        return finishedVoid();
    return renew();
}

Task<void> Account::renew()
{
    MainThread::assertCurrent("Account::renew");
    if (m_renewal.isValid() && !m_renewal.isDone() && m_renewalGeneration == m_generation)
        return m_renewal;
    Result<void> result;
    m_renewal = result.task();
    m_renewalGeneration = m_generation;
    renewing(result, m_generation);
    return result.task();
}

MainTask Account::renewing(Result<void> result, quint64 generation)
{
    std::optional<AuthSession> session;
    try {
        auto fresh = onMain(freshSession(), m_life);
        session = co_await fresh;
    } catch (...) {
        // Nothing changes; the next tick or wake tries again.
    }
    if (!session || generation != m_generation) {
        result.resume();
        co_return;
    }
    std::optional<SessionResult> answer;
    std::exception_ptr error;
    try {
        auto fetching = onMain(m_client.fetchSession(*session, DeviceID::hash()), m_life);
        answer = co_await fetching;
    } catch (...) {
        error = std::current_exception();
    }
    // Signed out (or signed in anew) meanwhile: this answer belongs to nobody.
    if (generation != m_generation) {
        result.resume();
        co_return;
    }
    if (answer) {
        apply(*answer);
    } else if (const auto auth = authError(error); auth && auth->isSignedOut()) {
        Log::error(QStringLiteral("Session rejected: ") + auth->description());
        signOut();
    } else {
        Log::error(QStringLiteral("Session check failed: ") + errorText(error));
        if (!ServerSession::current())
            setState(State::offline);
    }
    result.resume();
}

void Account::apply(const SessionResult& result)
{
    if (result.kind == SessionResult::Kind::active && result.credentials) {
        ServerSession::set(result.credentials);
        m_isAdmin = result.credentials->isAdmin;
        Q_EMIT changed();
        setState(State::active);
        return;
    }
    ServerSession::set(std::nullopt);
    setState(State::fairUse);
}

Task<std::optional<AuthSession>> Account::freshSession()
{
    MainThread::assertCurrent("Account::freshSession");
    if (!m_session || !m_session->needsRefresh(now()))
        return finished(m_session);
    // One refresh at a time: the backend takes each refresh token once.
    if (m_refresh.isValid() && !m_refresh.isDone() && m_refreshGeneration == m_generation)
        return m_refresh;
    Result<std::optional<AuthSession>> result;
    m_refresh = result.task();
    m_refreshGeneration = m_generation;
    refreshing(result, *m_session, m_generation);
    return result.task();
}

MainTask Account::refreshing(Result<std::optional<AuthSession>> result, AuthSession old, quint64 generation)
{
    std::optional<AuthSession> fresh;
    std::exception_ptr error;
    try {
        auto refreshed = onMain(m_client.refresh(old), m_life);
        fresh = co_await refreshed;
    } catch (...) {
        error = std::current_exception();
    }
    if (generation != m_generation) {
        // A late answer never brings a signed-out session back.
        result.resume(m_session);
        co_return;
    }
    if (error) {
        if (const auto auth = authError(error); auth && auth->isSignedOut()) {
            signOut();
            result.resume(std::optional<AuthSession>());
        } else {
            result.resumeThrowing(error);
        }
        co_return;
    }
    m_session = fresh;
    m_email = fresh->email;
    keepSession(*fresh);
    ServerSession::setSignedIn(true);
    Q_EMIT changed();
    result.resume(fresh);
}

void Account::install(const AuthSession& session)
{
    ++m_generation;
    m_session = session;
    m_email = session.email;
    keepSession(session);
    ServerSession::setSignedIn(true);
    Q_EMIT changed();
}

void Account::clearInviteResult()
{
    if (!m_inviteResult)
        return;
    m_inviteResult.reset();
    Q_EMIT changed();
}

void Account::signOut()
{
    MainThread::assertCurrent("Account::signOut");
    if (m_session)
        m_client.signOut(*m_session); // its outcome is ignored and nothing waits for it
    ++m_generation;
    m_session.reset();
    m_email.reset();
    m_inviteResult.reset();
    m_isAdmin = false;
    forgetStoredSession();
    ServerSession::set(std::nullopt);
    ServerSession::setSignedIn(false);
    Q_EMIT changed();
    setState(State::signedOut);
    Log::info(QStringLiteral("Signed out"));
}

Task<std::optional<QString>> Account::productDataToken()
{
    Result<std::optional<QString>> result;
    tokening(result);
    return result.task();
}

MainTask Account::tokening(Result<std::optional<QString>> result)
{
    try {
        auto fresh = onMain(freshSession(), m_life);
        const std::optional<AuthSession> session = co_await fresh;
        result.resume(session ? std::optional(session->accessToken) : std::nullopt);
    } catch (...) {
        result.resume(std::optional<QString>());
    }
}

} // namespace tovik
