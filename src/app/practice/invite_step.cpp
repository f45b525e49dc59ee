#include "app/practice/invite_step.h"

#include "core/account/account.h"
#include "core/account/invite_code.h"
#include "core/brand/brand.h"
#include "core/concurrency/main_timer.h"
#include "core/log/log.h"
#include "platform/clipboard/clipboard.h"

namespace tovik {

Task<std::optional<QString>> ReferralLink::provider(Account& account)
{
    if (!account.isSignedIn())
        return Task<std::optional<QString>>::ready(std::nullopt);
    Continuation<std::optional<QString>> result;
    account.referralInfo().then([result](const Task<ReferralInfo>& done) {
        if (done.error())
            result.resume(std::optional<QString>());
        else
            result.resume(std::optional<QString>(InviteCode::displayLink(done.await().link)));
    });
    return result.task();
}

QString InviteStep::fallback()
{
    return InviteCode::displayLink(Brand::invitePageURL());
}

QString InviteStep::shown() const
{
    return m_link.value_or(fallback());
}

void InviteStep::load(Account& account, const ReferralLink::Provider& provider)
{
    if (provider)
        loading(provider(account));
}

MainTask InviteStep::loading(Task<std::optional<QString>> task)
{
    std::optional<QString> link;
    try {
        auto waiting = onMain(std::move(task), LifeToken(m_life));
        link = co_await waiting;
    } catch (...) {
        co_return; // the fallback stays
    }
    m_link = link;
    Q_EMIT changed();
}

void InviteStep::copy(platform::Clipboard* clipboard)
{
    const QString text = QStringLiteral("https://") + shown();
    bool took = false;
    if (clipboard) {
        clipboard->clear();
        clipboard->write({{{platform::ClipboardTypes::plainTextUtf8, text.toUtf8()}, {platform::ClipboardTypes::plainText, text.toUtf8()}}});
        took = clipboard->plainText() == text;
    }
    if (!took)
        Log::error(QStringLiteral("Invite step: the invite link could not be put on the clipboard"));
    m_feedback = took ? Feedback::copied : Feedback::failed;
    Q_EMIT changed();
    MainTimer::after(feedbackSeconds, [this, life = LifeToken(m_life)] {
        if (life.expired())
            return;
        m_feedback = Feedback::none;
        Q_EMIT changed();
    });
}

} // namespace tovik
