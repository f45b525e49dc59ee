#include "core/account/account.h"

#include "core/account/auth_error.h"
#include "core/log/log.h"

#include <QJsonObject>
#include <QSysInfo>

namespace tovik {

namespace {

AuthError notSignedIn()
{
    return AuthError::badResponse(QStringLiteral("Not signed in"));
}

QString buildNumber()
{
#ifdef TOVIK_BUILD_NUMBER
    const QString build = QStringLiteral(TOVIK_BUILD_NUMBER);
    return build.isEmpty() ? QStringLiteral("0") : build;
#else
    return QStringLiteral("0");
#endif
}

} // namespace

// Takes a fresh session (failing with "Not signed in" without one) and hands it to `call`,
// which returns the backend call's task; its value or error is the result.
template <class T, class Call>
MainTask Account::signedInCall(Result<T> result, Call call)
{
    try {
        auto fresh = onMain(freshSession(), m_life);
        const std::optional<AuthSession> session = co_await fresh;
        if (!session)
            throw notSignedIn();
        auto calling = onMain(call(*session), m_life);
        if constexpr (std::is_void_v<T>) {
            co_await calling;
            result.resume();
        } else {
            result.resume(co_await calling);
        }
    } catch (...) {
        result.resumeThrowing(std::current_exception());
    }
}

Task<ReferralInfo> Account::referralInfo()
{
    Result<ReferralInfo> result;
    signedInCall(result, [client = m_client](const AuthSession& session) { return client.referral(session); });
    return result.task();
}

Task<QList<AdminReport>> Account::reports()
{
    Result<QList<AdminReport>> result;
    signedInCall(result, [client = m_client](const AuthSession& session) {
        return Task<QList<AdminReport>>::run([client, session] {
            const QJsonObject body{{QStringLiteral("action"), QStringLiteral("reports")}, {QStringLiteral("limit"), 40}};
            return AdminReport::parse(client.admin(session, body).await().value(QStringLiteral("reports")));
        });
    });
    return result.task();
}

Task<void> Account::markReportValid(qint64 id)
{
    Result<void> result;
    signedInCall(result, [client = m_client, id](const AuthSession& session) {
        return Task<void>::run([client, session, id] {
            client.admin(session, {{QStringLiteral("action"), QStringLiteral("report_valid")}, {QStringLiteral("id"), id}})
                .await();
        });
    });
    return result.task();
}

Task<void> Account::sendFeedback(const QString& message, const std::optional<DictationRecord>& dictation)
{
    QJsonObject body{
        {QStringLiteral("message"), message},
        {QStringLiteral("kind"), dictation ? QStringLiteral("dictation") : QStringLiteral("general")},
        {QStringLiteral("build"), buildNumber()},
        {QStringLiteral("os"), QSysInfo::prettyProductName()},
    };
    if (dictation) {
        body.insert(QStringLiteral("said"), dictation->rawText.value_or(QString()));
        body.insert(QStringLiteral("wrote"),
                    dictation->insertedText ? *dictation->insertedText : dictation->cleanedText.value_or(QString()));
        body.insert(QStringLiteral("app"), dictation->appName.value_or(QString()));
    }
    Result<void> result;
    sendingFeedback(result, body);
    return result.task();
}

MainTask Account::sendingFeedback(Result<void> result, QJsonObject body)
{
    std::optional<AuthSession> session;
    try {
        auto fresh = onMain(freshSession(), m_life);
        session = co_await fresh;
    } catch (...) {
        // Feedback goes out signed out too.
    }
    try {
        auto sending = onMain(m_client.sendFeedback(session, body), m_life);
        co_await sending;
        result.resume();
    } catch (...) {
        result.resumeThrowing(std::current_exception());
    }
}

Task<std::optional<QByteArray>> Account::exportServerData()
{
    Result<std::optional<QByteArray>> result;
    exporting(result);
    return result.task();
}

MainTask Account::exporting(Result<std::optional<QByteArray>> result)
{
    try {
        auto fresh = onMain(freshSession(), m_life);
        const std::optional<AuthSession> session = co_await fresh;
        if (!session) {
            result.resume(std::optional<QByteArray>());
            co_return;
        }
        auto download = onMain(m_client.exportData(*session), m_life);
        result.resume(std::optional<QByteArray>(co_await download));
    } catch (...) {
        result.resumeThrowing(std::current_exception());
    }
}

Task<void> Account::deleteAccount()
{
    Result<void> result;
    deleting(result);
    return result.task();
}

MainTask Account::deleting(Result<void> result)
{
    try {
        auto fresh = onMain(freshSession(), m_life);
        const std::optional<AuthSession> session = co_await fresh;
        if (!session)
            throw notSignedIn();
        const std::optional<QString> installID = productInstallID ? productInstallID() : std::nullopt;
        auto deletingAccount = onMain(m_client.deleteAccount(*session, installID), m_life);
        co_await deletingAccount;
    } catch (...) {
        result.resumeThrowing(std::current_exception());
        co_return;
    }
    // Only after the backend deleted the account; the sign-out comes last.
    Log::info(QStringLiteral("Account deleted"));
    if (onAccountDeleted)
        onAccountDeleted();
    signOut();
    result.resume();
}

} // namespace tovik
