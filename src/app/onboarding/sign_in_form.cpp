#include "app/onboarding/sign_in_form.h"

#include "core/account/account.h"
#include "core/account/auth_error.h"
#include "core/account/invite_code.h"
#include "core/account/reward_memory.h"
#include "core/concurrency/clock.h"
#include "core/error_text.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"

#include <QRegularExpression>

namespace tovik {

using namespace Qt::StringLiterals;

namespace {

const QString kSomethingWrong = u"Something went wrong. Try again in a moment."_s;
const QString kRateLimited = u"We\u2019ve sent a few emails already. Use the newest one, or try again in a little while."_s;

// The words of an answer: letters, digits and underscores, lower-cased.
QStringList tokens(const QString& text)
{
    return text.toLower().split(QRegularExpression(u"[^a-z0-9_]+"_s), Qt::SkipEmptyParts);
}

// The backend's own text when the failure is its answer, else the failure's description.
QString answerText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AuthError& e) {
        return e.message();
    } catch (...) {
        return errorText(error);
    }
}

std::optional<int> statusOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AuthError& e) {
        if (e.kind() == AuthError::Kind::server)
            return e.status();
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

SignInForm::SignInForm(Account& account)
    : m_account(account)
{
}

SignInForm::~SignInForm() = default;

QString SignInForm::sendFailureText(const std::exception_ptr& error)
{
    if (statusOf(error) == 429)
        return kRateLimited;
    // Whole words only, the parts of a code too ("over_email_send_rate_limit"): "rate"
    // inside "generate" is not a limit.
    const QStringList words = answerText(error).toLower().split(QRegularExpression(u"[^a-z0-9]+"_s), Qt::SkipEmptyParts);
    if (words.contains(u"429"_s) || words.contains(u"rate"_s) || words.contains(u"ratelimited"_s))
        return kRateLimited;
    return kSomethingWrong;
}

QString SignInForm::inviteFailureText(const std::exception_ptr& error)
{
    // A refusal is named by one whole code ("invalid_code"); a word that merely holds one
    // ("business" holding "busy") is no refusal. A token is that code exactly when the
    // refusal is still found in it but no longer once either end is shortened.
    for (const QString& w : tokens(answerText(error))) {
        const std::optional<QString> text = InviteCode::message(w);
        if (text && !InviteCode::message(w.mid(1)) && !InviteCode::message(w.chopped(1)))
            return *text;
    }
    return kSomethingWrong;
}

std::optional<QString> SignInForm::message() const
{
    if (m_error)
        return m_error;
    if (m_mode == Mode::link)
        return m_account.linkError();
    return std::nullopt;
}

void SignInForm::setWantsFocus(bool wants)
{
    if (m_focus == wants)
        return;
    m_focus = wants;
    Q_EMIT changed();
}

void SignInForm::setEmail(const QString& email)
{
    m_email = email;
    Q_EMIT changed();
}

void SignInForm::setInvite(const QString& code)
{
    m_invite = code;
    Q_EMIT changed();
}

void SignInForm::setMode(Mode mode)
{
    m_mode = mode;
    m_error.reset();
    if (mode == Mode::invite)
        m_focus = true;
    Q_EMIT changed();
}

bool SignInForm::inviteReady() const
{
    return !m_busy && InviteCode::kind(m_invite).has_value();
}

void SignInForm::offerInvite(const QString& code)
{
    // Letters and digits in groups, as codes are written; anything else is not a code.
    static const QRegularExpression format(u"^[A-Za-z0-9]{4}([ -]?[A-Za-z0-9]{4}){1,2}$"_s);
    if (!format.match(code.trimmed()).hasMatch() || !InviteCode::kind(code)) {
        Log::info(u"Sign-in: an invite link's code was not in the invite format; kept what was typed"_s);
        return;
    }
    m_invite = InviteCode::pretty(code);
    m_mode = Mode::invite;
    Q_EMIT changed();
}

MainTask SignInForm::send()
{
    if (m_busy)
        co_return;
    if (!m_email.contains(u'@')) {
        m_focus = true;
        Q_EMIT changed();
        co_return;
    }
    m_busy = true;
    m_error.reset();
    Q_EMIT changed();
    auto sending = onMain(m_account.sendLink(m_email), LifeToken(m_life));
    std::exception_ptr failure;
    try {
        co_await sending;
    } catch (...) {
        failure = std::current_exception();
    }
    m_busy = false;
    if (failure) {
        Log::error(u"Sign-in link not sent: "_s + errorText(failure));
        m_error = sendFailureText(failure);
    } else {
        m_mode = Mode::link;
    }
    Q_EMIT changed();
}

MainTask SignInForm::redeem()
{
    if (m_busy)
        co_return;
    const std::optional<InviteCode::Kind> kind = InviteCode::kind(m_invite);
    if (!kind)
        co_return;
    const QString code = InviteCode::normalized(m_invite);
    m_busy = true;
    m_error.reset();
    Q_EMIT changed();
    const bool withAddress = m_email.contains(u'@');
    const bool byLink = *kind == InviteCode::Kind::personal && withAddress;
    std::exception_ptr failure;
    try {
        if (byLink) {
            RewardMemory(TovikSettings::defaults()).keepInvite(code, Clock::current().now());
            auto sending = onMain(m_account.sendLink(m_email), LifeToken(m_life));
            co_await sending;
        } else {
            const std::optional<QString> address =
                *kind == InviteCode::Kind::admin && withAddress ? std::optional(m_email) : std::nullopt;
            auto redeeming = onMain(m_account.redeem(code, address), LifeToken(m_life));
            co_await redeeming;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    m_busy = false;
    if (failure) {
        Log::error(u"Invite code not used: "_s + errorText(failure));
        m_error = inviteFailureText(failure);
        Q_EMIT changed();
        co_return;
    }
    if (byLink) {
        m_mode = Mode::link;
        Q_EMIT changed();
        co_return;
    }
    Q_EMIT changed();
    if (const std::function<void()> done = onSignedIn)
        done();
}

} // namespace tovik
