#include "app/render/referral_renders.h"

#include "app/account/invite_view.h"
#include "app/account/reports_admin_view.h"
#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "app/design/toast.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/main_window/setup_tasks.h"
#include "app/render/render_frame.h"
#include "app/render/render_load.h"
#include "app/render/render_switches.h"
#include "app/render/sample_history.h"
#include "app/render/settings_renders.h"
#include "app/settings/settings_sheet.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "core/account/account.h"
#include "core/concurrency/clock.h"
#include "core/text/linux_reading.h"
#include "ui/view/lazy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cstdio>
#include <functional>
#include <optional>

namespace tovik::render {

using namespace tovik::ui;

namespace {

// Eight capital letters and digits, the same in every render.
const QString sampleCode = QStringLiteral("TVK4M2QX");

// What the window shows over its page.
enum class Sheet { none, invite, account };

struct Render {
    QString name;
    RenderScenario scenario;
    std::optional<design::ToastMessage> toast = std::nullopt;
    Sheet sheet = Sheet::invite;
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
    // Other users' addresses: the administrator looking at them is the render's Sam.
    first.email = QStringLiteral("noor@example.com");
    AdminReport second = sample(40, 7200, QStringLiteral("general"),
                                LinuxReading::of(QStringLiteral("The pill stayed on screen after I pressed Esc in Safari.")));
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
    const std::shared_ptr<DictationStore> store = sampleStore();
    if (!store) {
        std::fprintf(stderr, "tovik: the sample history cannot be made\n");
        renderExitStatus() = 1;
        return;
    }
    const design::ToastMessage copied{QStringLiteral("Link copied"), design::SVGIcon::copy()};
    // Invite sheets first, over the window; then the sidebar and the account page with it shut.
    const std::vector<Render> renders = {
        {QStringLiteral("invite-loading"), {.invite = {.load = InviteView::Load::loading()}}},
        {QStringLiteral("invite-new"), {.invite = {.load = loaded(0)}}},
        {QStringLiteral("invite-first"), {.invite = {.load = loaded(1)}}},
        {QStringLiteral("invite-friends"), {.invite = {.load = loaded(3)}}},
        {QStringLiteral("invite-failed"), {.invite = {.load = InviteView::Load::failed()}}},
        {QStringLiteral("invite-signedout"), {.invite = {.load = InviteView::Load::signedOut()}}},
        {QStringLiteral("invite-admin"), {.invite = {.load = loaded(3), .admin = true}}},
        {QStringLiteral("invite-copied"), {.invite = {.load = loaded(3)}}, copied},
        {QStringLiteral("admin-reports"), {.invite = {.page = InviteView::Page::reports, .adminReports = sampleReports()}}},
        {QStringLiteral("sidebar"), {.window = {.setupDone = QSet<SetupTaskKind>{SetupTaskKind::permissions, SetupTaskKind::firstDictation}}},
         std::nullopt, Sheet::none},
        {QStringLiteral("settings-account"), {}, std::nullopt, Sheet::account},
    };
    // The settings the sidebar and the account page read come from a scratch store.
    TovikSettings::withDefaults([&] {
        Account account;
        account.setPreviewing(true);
        account.setEmailForPreview(QStringLiteral("sam@example.com"));
        account.setStateForPreview(Account::State::active);
        MainModel::Services services;
        services.scenario = std::make_shared<const RenderScenario>(RenderScenario{.dryRun = true});
        // The sample user the account's address names, never the person running the set.
        services.fullName = [] { return QStringLiteral("Sam Rivera"); };
        MainModel model(store, account, std::move(services));
        SettingsModel settings(renderSettingsServices(model, store, account));
        followMainModel(settings, model);
        MainViewActions actions;
        actions.settings = &settings;
        waitForLoad(model);
        for (const Render& render : renders) {
            if (!only.isEmpty() && !render.name.startsWith(only))
                continue;
            model.clearTarget();
            if (render.sheet == Sheet::invite)
                model.openInvite();
            else if (render.sheet == Sheet::account)
                model.openSettings(SettingsPage::account);
            if (render.toast)
                model.showToast(*render.toast, 2.4);
            RenderScenario scenario = render.scenario;
            scenario.dryRun = true;
            // The window's model reads the part of the scenario it owns (the setup tasks done)
            // from its own: it is given the render's, and the view drawn under the same.
            model.setScenario(std::move(scenario));
            writePng(withScenario(MainView(model, account, actions), std::make_shared<const RenderScenario>(model.scenario())),
                     render.name, folder, {QSizeF(1440, 900), 1.5});
            // Each render starts without the last one's toast: it is hidden at once.
            if (render.toast) {
                model.showToast(*render.toast, 0);
                QElapsedTimer clock;
                clock.start();
                while (model.toast() && clock.elapsed() < 2000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
        }
        model.clearTarget();
        model.setScenario(RenderScenario{.dryRun = true});
    });
    std::printf("Wrote referral renders to %s\n", qPrintable(folder.absolutePath()));
    std::fflush(stdout);
}

} // namespace tovik::render
