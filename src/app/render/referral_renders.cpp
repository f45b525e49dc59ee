#include "app/render/referral_renders.h"

#include "app/account/invite_view.h"
#include "app/account/reports_admin_view.h"
#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "app/design/toast.h"
#include "app/render/render_frame.h"
#include "core/account/account.h"
#include "core/concurrency/clock.h"
#include "ui/view/lazy.h"

#include <cstdio>
#include <functional>
#include <optional>

namespace tovik::render {

using namespace tovik::ui;

namespace {

// Eight capital letters and digits, the same in every render.
const QString sampleCode = QStringLiteral("TVK4M2QX");

struct Render {
    QString name;
    RenderScenario scenario;
    std::optional<design::ToastMessage> toast;
};

InviteView::Load loaded(qint64 joined)
{
    return InviteView::Load::loaded(ReferralInfo::make(sampleCode, std::nullopt, joined));
}

AdminReport sample(qint64 id, double ago, const QString& kind, const QString& message)
{
    AdminReport report;
    report.id = id;
    report.createdAt = Clock::current().now().addMSecs(qint64(-ago * 1000));
    report.kind = kind;
    report.message = message;
    report.hasAccount = true;
    return report;
}

} // namespace

QList<AdminReport> sampleReports()
{
    AdminReport first = sample(41, 1800, QStringLiteral("dictation"), QStringLiteral("It wrote the company's name wrong again."));
    first.said = QStringLiteral("send the deck to northwind by friday");
    first.wrote = QStringLiteral("Send the deck to Northwhind by Friday.");
    first.app = QStringLiteral("Slack");
    first.email = QStringLiteral("sam@example.com");
    AdminReport second = sample(40, 7200, QStringLiteral("general"),
                                QStringLiteral("The pill stayed on screen after I pressed Esc in Safari."));
    second.email = QStringLiteral("kit@example.com");
    AdminReport third = sample(39, 86400, QStringLiteral("dictation"), QStringLiteral("Dropped the last sentence."));
    third.said = QStringLiteral("send it tonight and that's it for today");
    third.wrote = QStringLiteral("Send it tonight.");
    third.app = QStringLiteral("Notes");
    AdminReport fourth = sample(38, 90000, QStringLiteral("general"), QStringLiteral("Love the new sounds."));
    fourth.hasAccount = false;
    return {first, second, third, fourth};
}

void renderReferral(const QDir& folder)
{
    const QString only = qEnvironmentVariable("TOVIK_RENDER_ONLY");
    Account account;
    account.setPreviewing(true);
    account.setEmailForPreview(QStringLiteral("sam@example.com"));
    account.setStateForPreview(Account::State::active);

    const std::vector<Render> renders = {
        {QStringLiteral("invite-loading"), {.inviteLoad = InviteView::Load::loading()}, std::nullopt},
        {QStringLiteral("invite-new"), {.inviteLoad = loaded(0)}, std::nullopt},
        {QStringLiteral("invite-first"), {.inviteLoad = loaded(1)}, std::nullopt},
        {QStringLiteral("invite-friends"), {.inviteLoad = loaded(3)}, std::nullopt},
        {QStringLiteral("invite-failed"), {.inviteLoad = InviteView::Load::failed()}, std::nullopt},
        {QStringLiteral("invite-signedout"), {.inviteLoad = InviteView::Load::signedOut()}, std::nullopt},
        {QStringLiteral("invite-admin"), {.inviteLoad = loaded(3), .inviteAdmin = true}, std::nullopt},
        {QStringLiteral("invite-copied"), {.inviteLoad = loaded(3)},
         design::ToastMessage{QStringLiteral("Link copied"), design::SVGIcon::copy()}},
        {QStringLiteral("admin-reports"), {.invitePage = InviteView::Page::reports, .adminReports = sampleReports()},
         std::nullopt},
    };
    for (const Render& render : renders) {
        if (!only.isEmpty() && !render.name.startsWith(only))
            continue;
        {
            InviteView page(account, {}, nullptr, std::make_shared<const RenderScenario>(render.scenario));
            const View window = ZStack(Alignment::center(), {
                                                                ColorView(design::Calm::window()),
                                                                page.body(),
                                                                design::ToastHost(render.toast),
                                                            });
            writePng(window, render.name, folder, {QSizeF(1440, 900), 1.5});
        }
    }
    std::printf("Wrote referral renders to %s\n", qPrintable(folder.absolutePath()));
    std::fflush(stdout);
}

} // namespace tovik::render
