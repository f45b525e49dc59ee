#include "app/clicktest/click_run.h"

#include "app/clicktest/click_context.h"
#include "app/clicktest/click_driver.h"
#include "app/clicktest/window_events.h"
#include "app/scenario/render_scenario.h"
#include "app/home/home_rows.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_window.h"
#include "core/account/account.h"
#include "core/brand/qa_harness.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "ui/host/panels.h"
#include "ui/host/popup_presenter.h"
#include "ui/host/view_host.h"
#include "ui/host/window_shape.h"
#include "platform/linux/qt_screens.h"
#include "app/surfaces/panel_presenters.h"
#include "platform/wayland/layer_panel_surface.h"
#include "platform/wayland/sway_panels.h"
#include "platform/wayland/wayland_connection.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QTimer>
#include <cstdio>

namespace tovik::clicktest {

namespace {

const QString kInsightsRange = QStringLiteral("insightsRange");

std::shared_ptr<DictationStore> openQAStore()
{
    if (!QAHarness::suite(QProcessEnvironment::systemEnvironment())) {
        std::fprintf(stderr, "tovik: --click-test runs only in QA mode (TOVIK_DEFAULTS_SUITE and TOVIK_QA_AUDIO_DIR), "
                             "so that it never touches your own history\n");
        return nullptr;
    }
    try {
        return DictationStore::openDefault();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tovik: --click-test: the QA history cannot be opened: %s\n", e.what());
        return nullptr;
    }
}

// The window's scenario with the Home page's first row lit, as a hand over it would light
// it, or with no row lit.
void lightFirstRow(MainModel& model, bool on)
{
    ui::ShownState shown;
    if (on) {
        shown.live = true;
        if (!model.home().feed.isEmpty())
            shown.hovered = {homeRowName(model.home().feed.first())};
    }
    if (model.scenario().shown == shown)
        return;
    RenderScenario scenario = model.scenario();
    scenario.shown = std::move(shown);
    model.setScenario(std::move(scenario));
}

} // namespace

int runClickTest(const QStringList&)
{
    // Menus are cut to their cards where the desktop does not composite, as in the program.
    ui::setDesktopComposites([] { return platform::QtScreens().compositing(); });
    // The run's panels stand where the program's do: on layer surfaces where the compositor
    // offers them, else as windows sway floats, never focused.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        static const std::shared_ptr<platform::WaylandConnection> wayland = platform::WaylandConnection::open();
        const QString sway = qEnvironmentVariable("SWAYSOCK");
        if (wayland && platform::LayerPanelSurfaces::offered(*wayland))
            presentPanelsOn(std::make_shared<platform::LayerPanelSurfaces>(wayland));
        else if (!sway.isEmpty())
            platform::SwayPanels::addRules(sway);
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::shared_ptr<DictationStore> store = openQAStore();
    if (!store) {
        std::printf("FAIL no store\n");
        return 1;
    }
    const std::optional<QString> savedRange = TovikSettings::defaults().string(kInsightsRange);
    Account account;
    // Nothing the run does outlives it in the settings, and the sidebar tells which setup
    // task's card it shows.
    auto shownTask = std::make_shared<std::optional<SetupTaskKind>>();
    auto scenario = std::make_shared<RenderScenario>();
    scenario->dryRun = true;
    scenario->window.onSetupTaskShown = [shownTask](std::optional<SetupTaskKind> kind) { *shownTask = kind; };
    MainWindow main(store, account, {}, nullptr, scenario);
    QWidget& window = main.window();
    // Off the screen, out of the user's way, and never taking the focus.
    park(window, QSize(1440, 900));

    ClickContext context{main.model(), main.settings(), main.library(), window,
                         [&main] { tapKey(main.window().host(), Qt::Key_Escape, QStringLiteral("\x1b")); },
                         [&main] { ui::dismissPopup(&main.window().host().runtime()); }, account};
    context.store = store;
    context.shownTask = shownTask;
    const auto lit = std::make_shared<bool>(false);
    context.lightFirstRow = [&main, lit](bool on) {
        *lit = on;
        lightFirstRow(main.model(), on);
    };
    // A deleted row's place goes to the next one, which the light follows once the page has it.
    QObject::connect(&main.model(), &MainModel::changed, &main.model(), [&main, lit] {
        if (*lit)
            lightFirstRow(main.model(), true);
    }, Qt::QueuedConnection);
    std::unique_ptr<ClickDriver> driver;
    int status = 1;
    const auto finish = [&](bool ok) {
        window.hide();
        if (context.target)
            context.target->hide();
        if (savedRange)
            TovikSettings::defaults().setString(kInsightsRange, *savedRange);
        else
            TovikSettings::defaults().remove(kInsightsRange);
        status = ok ? 0 : 1;
        QCoreApplication::exit(status);
    };
    main.model().whenLoaded([&](MainModel&) {
        // The checks' optional groups read the loaded history.
        QList<Check> checks = mainWindowChecks(context);
        checks += settingsChecks(context);
        checks += keyboardChecks(context);
        checks += historyChecks(context);
        checks += copyChecks(context);
        checks += onboardingChecks(context);
        checks += practiceChecks(context);
        checks += onboardingKeyboardChecks(context);
        checks += pillChecks();
        checks += commandNoteChecks();
        checks += popChecks();
        checks += floatingKeyboardChecks();
        const std::optional<QString> only = qEnvironmentVariableIsSet("CLICKTEST_ONLY")
                                                ? std::optional<QString>(qEnvironmentVariable("CLICKTEST_ONLY"))
                                                : std::nullopt;
        const std::optional<QString> skip = qEnvironmentVariableIsSet("CLICKTEST_SKIP")
                                                ? std::optional<QString>(qEnvironmentVariable("CLICKTEST_SKIP"))
                                                : std::nullopt;
        checks = filterChecks(checks, only, skip);
        // A main-window check finds the window where it was parked, whoever moved it since.
        const QPoint parkedAt = window.pos();
        for (Check& check : checks)
            if (!check.custom)
                check.setUp = [setUp = std::move(check.setUp), &window, &context, parkedAt] {
                    if (!context.target && window.pos() != parkedAt)
                        window.move(parkedAt);
                    setUp();
                };
        if (checks.isEmpty()) {
            std::printf("FAIL CLICKTEST_ONLY=%s matches no check\n", qPrintable(only.value_or(QString())));
            std::fprintf(stderr, "tovik: CLICKTEST_ONLY matches no check\n");
            QCoreApplication::exit(status = 2);
            return;
        }
        if (qEnvironmentVariableIsSet("CLICKTEST_DEBUG")) {
            const QRect g = window.geometry();
            std::printf("  window at (%d, %d) %dx%d\n", g.x(), g.y(), g.width(), g.height());
        }
        driver = std::make_unique<ClickDriver>(
            checks, [&window, &context] { return (context.target ? context.target : &window)->geometry(); }, ClickDriver::Timing{});
        // CLICKTEST_SHOTS names a folder for a picture of the window after each check.
        if (const QString shots = qEnvironmentVariable("CLICKTEST_SHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            driver->setAfterCheck([&window, shots](qsizetype index) {
                window.grab().save(QDir(shots).filePath(QStringLiteral("check-%1.png").arg(index + 1, 3, 10, QLatin1Char('0'))));
            });
        }
        // The first page settles before the first check.
        QTimer::singleShot(2000, driver.get(), [&] { driver->start(finish); });
    });
    QCoreApplication::exec();
    driver.reset();
    std::fflush(stdout);
    return status;
}

} // namespace tovik::clicktest
