#include "app/render/foundation_renders.h"

#include "app/components/modal_presentation.h"
#include "app/components/confirm_modal.h"
#include "app/design/modal_actions.h"
#include "app/design/svg_icon.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/main_window/sidebar.h"
#include "app/product_data/report_problem_modal.h"
#include "app/render/render_frame.h"
#include "app/render/sample_identity.h"
#include "app/render/sample_history.h"
#include "app/render/scaffold_demo.h"
#include "core/account/account.h"
#include "core/text/linux_reading.h"
#include "app/render/render_load.h"

#include <QCoreApplication>
#include <QUuid>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cstdio>

namespace tovik::render {

using namespace tovik::ui;

namespace {

const QSizeF kFrame(1440, 900);

void write(const View& view, const QString& name, const QDir& folder)
{
    writePng(view, name, folder, {kFrame, 1, true});
}

// A card presented over the main window, as the window's modal host shows it.
View overWindow(MainModel& model, Account& account, View card)
{
    const components::ModalPresentation shown{QUuid::createUuid().toString(), std::move(card), [] {}, false};
    return ZStack(Alignment::center(), {MainView(model, account, {}), components::ModalHost(shown)});
}

} // namespace

void renderFoundation(const QDir& folder)
{
    const std::shared_ptr<DictationStore> store = sampleStore();
    if (!store)
        return;
    // A preview account: signed in without a session, and never started.
    Account account;
    account.setPreviewing(true);
    account.setEmailForPreview(sampleEmail());
    account.setStateForPreview(Account::State::active);
    RenderScenario scenario{.dryRun = true,
                            .window = {.setupDone = QSet<SetupTaskKind>{SetupTaskKind::permissions, SetupTaskKind::firstDictation}}};
    MainModel::Services services;
    services.fullName = sampleFullName;
    services.scenario = std::make_shared<const RenderScenario>(scenario);
    MainModel model(store, account, std::move(services));
    waitForLoad(model);

    QList<DictationRecord> records;
    try {
        records = store->recent(8);
    } catch (...) {
    }
    // The window under the model's scenario, or under one shot's variation of it.
    const auto mainWindow = [&](std::optional<RenderScenario> shot = std::nullopt) {
        const View window = MainView(model, account, {});
        return shot ? withScenario(window, std::make_shared<const RenderScenario>(std::move(*shot))) : window;
    };
    const auto with = [&scenario](const std::function<void(RenderScenario&)>& change) {
        RenderScenario shot = scenario;
        change(shot);
        return shot;
    };

    write(mainWindow(), QStringLiteral("sidebar"), folder);
    write(mainWindow(with([](RenderScenario& s) { s.shown.hovered = {SetupTasks::title(SetupTaskKind::handsFree)}; })),
          QStringLiteral("sidebar-hover"), folder);
    for (SetupTaskKind kind : {SetupTaskKind::dictionary, SetupTaskKind::handsFree, SetupTaskKind::commandMode,
                               SetupTaskKind::firstDictation}) {
        write(mainWindow(with([kind](RenderScenario& s) { s.window.setupTaskOpen = kind; })),
              QStringLiteral("checklist-") + SetupTasks::rawName(kind), folder);
    }

    write(ScaffoldDemo(model, account, records, false), QStringLiteral("scaffold-tooltip"), folder);
    write(ScaffoldDemo(model, account, records, true), QStringLiteral("scaffold-menu"), folder);

    if (!records.isEmpty()) {
        model.reportProblem(records.first());
        write(mainWindow(), QStringLiteral("report"), folder);
        write(mainWindow(with([](RenderScenario& s) {
                  s.invite.reportMessage = QStringLiteral("It wrote \u201cCanvas\u201d, I said Kanvaz.");
              })),
              QStringLiteral("report-typed"), folder);
    }
    model.sendFeedback();
    write(mainWindow(), QStringLiteral("feedback"), folder);
    model.setReportTarget(std::nullopt);

    components::ConfirmModal confirm;
    confirm.title = QStringLiteral("Delete this dictation?");
    confirm.message = LinuxReading::of(
        LinuxReading::of(QStringLiteral("Its text and its audio leave this Mac. Your counts update and your seals stay.")));
    confirm.confirm = QStringLiteral("Delete");
    confirm.cancel = QStringLiteral("Cancel");
    confirm.destructive = true;
    confirm.width = 480;
    write(overWindow(model, account, confirm.body()), QStringLiteral("confirm"), folder);
    write(overWindow(model, account, AddWordExample()), QStringLiteral("premium-modal"), folder);

    model.showToast({QStringLiteral("Copied"), design::SVGIcon::check()}, 2.4);
    write(mainWindow(), QStringLiteral("toast"), folder);

    std::printf("Wrote foundation renders to %s\n", qPrintable(folder.absolutePath()));
    std::fflush(stdout);
}

} // namespace tovik::render
