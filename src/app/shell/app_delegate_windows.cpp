#include "app/celebrations/celebration_center.h"
#include "app/design/theme.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_window.h"
#include "app/pipeline/dictation_controller.h"
#include "app/probe/screen_probe.h"
#include "app/qa/eval_capture_window.h"
#include "app/shell/app_delegate.h"
#include "app/shell/main_menu.h"
#include "app/shell/moment_route.h"
#include "app/shell/onboarding_window.h"
#include "app/shell/status_capture.h"
#include "app/shell/status_item.h"
#include "app/onboarding/onboarding_view.h"
#include "app/onboarding/wayland_setup.h"
#include "app/surfaces/hidden_panel.h"
#include "core/account/account.h"
#include "core/brand/brand.h"
#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "core/memory/freed_heap.h"
#include "core/update/updater.h"
#include "platform/linux/atspi_accessibility.h"
#include "platform/linux/ewmh_workspace.h"
#include "ui/interact/focus.h"
#include "platform/linux/x11_display.h"
#include "platform/wayland/wayland_key_source.h"
#include "core/settings/tovik_settings.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"

#include <QDesktopServices>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace tovik {

namespace {

const QString mainKey = QStringLiteral("main");
const QString onboardingKey = QStringLiteral("onboarding");
const QString evalKey = QStringLiteral("eval");

// The look chosen at launch: light with TOVIK_APPEARANCE=day, dark otherwise.
void applyAppearance(ui::ViewHost& host)
{
    ui::Environment environment = host.environment();
    environment.colorScheme = design::renderOverride() == design::Appearance::Day ? ui::ColorScheme::Light : ui::ColorScheme::Dark;
    environment.set(ui::focusRingColorKey(), design::Theme::signalLine());
    host.setEnvironment(environment);
}

} // namespace

void AppDelegate::showMain()
{
    openMain(true);
}

void AppDelegate::openMain(bool takesFocus)
{
    // Without a history there is no main window: the program keeps running in the tray.
    if (!m_controller || !m_controller->store())
        return;
    const LifeToken life = m_life;
    if (!m_main) {
        MainViewActions actions;
        actions.onSignIn = [this, life] {
            if (!life.expired())
                showSignIn();
        };
        actions.onDeleteHistory = [this, life](std::function<void(std::optional<QString>)> done) {
            if (!life.expired())
                m_controller->deleteAllHistory(std::move(done));
            else if (done)
                done(QStringLiteral("Tovik is quitting"));
        };
        actions.onInvite = [this, life] {
            if (!life.expired())
                showInvite();
        };
        actions.keyRoad = [this, life]() -> std::optional<QString> {
            if (life.expired() || !m_services.backends.wayland)
                return std::nullopt;
            const QString swayKey = platform::WaylandKeySource::swayKeyName(rawValue(TovikSettings::triggerKey()))
                                        .value_or(QStringLiteral("Super_R"));
            return WaylandSetup::triggerHelp(m_services.backends, swayKey);
        };
        m_main = std::make_unique<MainWindow>(m_controller->store(), *m_account, std::move(actions), &teachSteps());
        // Before the model's first load ends, so that it reports the facts of that load too.
        if (m_celebrations)
            m_celebrations->attach(m_main->model());
        MainMenu::install(m_main->window(), *this, m_statusItem && !m_statusItem->inTray());
        applyAppearance(m_main->window().host());
    }
    MainModel& model = m_main->model();
    model.onPermissions = [this, life] {
        if (!life.expired())
            showPermissions();
    };
    model.onDeleted = [this, life](const DictationRecord& record) {
        if (life.expired())
            return;
        const std::optional<QString>& last = m_controller->lastInsertedText();
        if (record.insertedText && last && *record.insertedText == *last)
            m_controller->forgetLastInsertedText();
    };
    model.reload();
    m_windows.show(mainKey, &m_main->window(),
                   {QStringLiteral("Tovik"), true, QSize(1440, 900), QSize(1040, 700), QStringLiteral("TovikMainWindow"),
                    takesFocus},
                   [this, life] {
                       // The window's model, pages and caches go with it: the tray keeps
                       // running for hours, and the next open reads the history again anyway.
                       // After the close event has been handled, unless it opened again since.
                       QTimer::singleShot(0, this, [this, life] {
                           if (life.expired() || m_windows.isOpen(mainKey) || !m_main)
                               return;
                           m_main.reset();
                           FreedHeap::giveBack();
                           releaseDrawingCachesSoon();
                       });
                   });
}

void AppDelegate::showOnboarding(bool firstRun, bool preview, std::optional<QList<OnboardingStep>> only)
{
    // A new onboarding replaces the open one, whose close handling runs first.
    m_windows.close(onboardingKey);
    QList<OnboardingStep> steps;
    if (only)
        steps = *only;
    else if (preview)
        steps = OnboardingWindow::firstRunSteps(false, false);
    else
        steps = OnboardingWindow::firstRunSteps(m_account->isSignedIn(), m_permissions.allRequiredGranted());
    m_onboarding = std::make_unique<OnboardingWindow>(steps, *m_account, m_permissions, firstRun && !only);
    m_onboarding->attach(m_controller.get());
    const LifeToken life = m_life;
    m_onboarding->onFinish = [this, life] {
        if (life.expired())
            return;
        m_windows.close(onboardingKey);
        showMain();
    };
    applyAppearance(m_onboarding->window().host());
    m_permissions.startPolling();
    m_windows.show(onboardingKey, &m_onboarding->window(),
                   // Its size is fixed, so it opens no smaller than its content where the screen has
                   // the room: at 1152 wide the margin rule alone gave 1040 and a sideways scroll.
                   {QStringLiteral("Welcome to ") + Brand::name(), false, QSize(1440, 900),
                    QSize(kOnboardingMinWidth, kOnboardingMinHeight), std::nullopt},
                   [this, life] {
                       if (life.expired())
                           return;
                       if (m_controller) {
                           m_controller->keyTestOnly = false;
                           m_controller->keyObserver = nullptr;
                           m_controller->onStrayTap = nullptr;
                       }
                       // The close may come from inside the window's own event: delete it later,
                       // its hooks on the controller cut now.
                       if (m_onboarding) {
                           m_onboarding->attach(nullptr);
                           m_onboarding.release()->deleteLater();
                       }
                       if (m_celebrations)
                           m_celebrations->onboardingEnded();
                   });
}

void AppDelegate::showSignIn()
{
    showOnboarding(false, false, QList<OnboardingStep>{OnboardingStep::signIn});
}

void AppDelegate::showPermissions()
{
    showOnboarding(false, false, QList<OnboardingStep>{OnboardingStep::permissions});
}

void AppDelegate::goToSection(MainSection section)
{
    showMain();
    if (m_main)
        m_main->model().setSection(section);
}

void AppDelegate::showSettings()
{
    showMain();
    if (m_main)
        m_main->model().openSettings(SettingsPage::general);
}

void AppDelegate::showHistory()
{
    goToSection(MainSection::history);
}

void AppDelegate::showInvite()
{
    showMain();
    if (m_main)
        m_main->model().openInvite();
}

void AppDelegate::showFeedback(const std::optional<DictationRecord>& record)
{
    showMain();
    if (!m_main)
        return;
    if (record)
        m_main->model().reportProblem(*record);
    else
        m_main->model().sendFeedback();
}

void AppDelegate::sendFeedbackFromMenu()
{
    showFeedback(std::nullopt);
}

void AppDelegate::showEvalCapture()
{
    // Chosen again while open: only brought forward, and the capture stays with its model.
    if (m_windows.isOpen(evalKey)) {
        m_windows.raise(evalKey);
        return;
    }
    if (!m_controller)
        return;
    m_eval = std::make_unique<EvalCaptureWindow>(m_controller.get());
    applyAppearance(m_eval->window().host());
    const LifeToken life = m_life;
    m_windows.show(evalKey, &m_eval->window(), {QStringLiteral("Record Eval Clips"), false, m_eval->contentSize(), std::nullopt, std::nullopt},
                   [this, life] {
                       if (life.expired())
                           return;
                       // Dictation types into other applications again.
                       if (m_controller)
                           m_controller->captureSink = nullptr;
                       if (m_eval)
                           m_eval.release()->deleteLater();
                   });
    m_eval->model().activate();
}

void AppDelegate::open(const Moment& moment)
{
    if (moment.kind() == MomentKind::update) {
        if (Updater::shared().onRestartRequested)
            Updater::shared().onRestartRequested();
        return;
    }
    showMain();
    if (!m_main)
        return;
    // showMain() has just started a reload; the moment is routed once it has published.
    MomentRoute::afterLoad(m_main->model(), moment);
}

bool AppDelegate::mainWindowInFront() const
{
    if (!m_main || !m_windows.isOpen(mainKey))
        return false;
    const QWidget& window = m_main->window();
    return window.isVisible() && !window.isMinimized() && window.isActiveWindow();
}

void AppDelegate::openLog()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(Log::fileURL()));
}

void AppDelegate::captureScreen()
{
    if (!m_captureEnv) {
        m_captureAccessibility = std::make_unique<platform::AtspiAccessibility>();
        m_captureWorkspace = std::make_unique<platform::EwmhWorkspace>(platform::X11Display::open());
        m_captureEnv = std::make_unique<ScreenProbe::Environment>(ScreenProbe::Environment{
            *m_captureAccessibility,
            *m_captureWorkspace,
            [] { return Clock::current().uptime(); },
            [] { return Clock::current().now(); },
            [](double seconds) { QThread::usleep(static_cast<unsigned long>(std::llround(seconds * 1e6))); },
            [](const QString&) {},
        });
    }
    StatusCapture::start(StatusCapture::desktopHooks(*m_captureEnv));
}

} // namespace tovik
