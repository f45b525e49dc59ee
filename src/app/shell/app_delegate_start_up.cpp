#include "app/shell/app_delegate.h"
#include "app/surfaces/panel_presenters.h"

#include "app/celebrations/celebration_center.h"
#include "app/celebrations/pop_controller.h"
#include "app/command/command_controller.h"
#include "app/insertion/keyboard_layout.h"
#include "app/onboarding/gnome_shortcut.h"
#include "app/onboarding/key_road.h"
#include "app/settings/program_file.h"
#include "app/onboarding/wayland_setup.h"
#include "app/pipeline/dictation_controller.h"
#include "app/pipeline/speech_warmup.h"
#include "app/pill/pill_notifications.h"
#include "app/product_data/product_data_hooks.h"
#include "app/settings/launch_at_login.h"
#include "app/shell/history_aside_notice.h"
#include "app/shell/later_launch.h"
#include "app/shell/onboarding_window.h"
#include "app/shell/start_window.h"
#include "app/shell/permission_watch.h"
#include "app/shell/settings_aside_notice.h"
#include "app/shell/status_item.h"
#include "app/shell/termination_signals.h"
#include "app/surfaces/hidden_panel.h"
#include "app/update/move_to_applications.h"
#include "core/account/account.h"
#include "core/brand/brand.h"
#include "core/lock/single_instance.h"
#include "core/log/log.h"
#include "core/pipeline/voice_backfill.h"
#include "core/providers/provider_registry.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "core/text/linux_reading.h"
#include "core/update/release.h"
#include "core/update/updater.h"
#include "platform/linux/desktop_notifications.h"
#include "platform/linux/desktop_presence.h"
#include "platform/linux/logind_wake_watch.h"
#include "platform/linux/pulse_audio_input.h"
#include "platform/linux/qt_screens.h"
#include "ui/host/panels.h"
#include "ui/host/window_shape.h"

#include <QCoreApplication>
#include <QTimer>

namespace tovik {

namespace {

const QString didFirstRunKey = QStringLiteral("didFirstRun");
const QString didOnboardKey = QStringLiteral("didOnboard");
constexpr double updateEverySeconds = 21600;

} // namespace

bool AppDelegate::launch(const LaunchOptions& options)
{
    m_options = options;
    Brand::secureSupportDirectory();
    if (MoveToApplications::needed()) {
        // The offer is all this launch does; every answer ends the process.
        QTimer::singleShot(0, this, [] { MoveToApplications::ask(); });
        return true;
    }
    if (!claimInstance())
        return false;
    for (const StartUpStep& step : startUpSteps())
        step.run(*this);
    return true;
}

// The start-up of the copy that runs, in order. A new step goes where what it needs is made.
const std::vector<AppDelegate::StartUpStep>& AppDelegate::startUpSteps()
{
    static const std::vector<StartUpStep> steps = {
        {"signals", {}, &AppDelegate::catchSignals},
        {"providers", {}, &AppDelegate::registerProviders},
        {"first run", {}, &AppDelegate::firstRun},
        {"desktop", {}, &AppDelegate::connectDesktop},
        {"controller", {"providers", "desktop"}, &AppDelegate::makeController},
        {"celebrations", {"controller", "desktop"}, &AppDelegate::makeCelebrations},
        {"notifications", {"controller", "desktop"}, &AppDelegate::sendNoticesToDesktop},
        {"shortcut offer", {"desktop", "controller"}, &AppDelegate::offerGnomeShortcut},
        {"wiring", {"controller", "celebrations"}, &AppDelegate::wire},
        {"tray", {}, &AppDelegate::showTray},
        {"key watch repair", {"controller"}, &AppDelegate::repairKeyWatchOnChange},
        {"dictation", {"controller", "wiring"}, &AppDelegate::startDictation},
        {"start notices", {"dictation", "first run", "desktop"}, &AppDelegate::showStartNotices},
        {"account", {"controller"}, &AppDelegate::startAccount},
        {"returns", {"controller", "celebrations", "account"}, &AppDelegate::followReturns},
        {"permission watch", {"controller"}, &AppDelegate::watchPermissions},
        {"window", {"tray", "controller"}, &AppDelegate::openStartWindow},
        // After the window: the first thing the user sees is not held up by the model's load.
        {"speech engine", {"providers", "window"}, [](AppDelegate&) {
             SpeechWarmup::start();
             SpeechWarmup::followModels();
         }},
        {"launched", {}, &AppDelegate::logLaunched},
        {"updates", {}, &AppDelegate::checkForUpdates},
        {"links", {"account", "window"}, &AppDelegate::openLaunchLinks},
        {"settled", {}, [](AppDelegate&) { releaseStartUpSoon(); }},
    };
    return steps;
}

bool AppDelegate::claimInstance()
{
    // One copy per user: a later launch hands over its URLs (and, launched by hand, asks
    // the running copy to show its window) and ends.
    const HandedLaunch handed = handedLaunch(m_options, LaunchAtLogin::systemUptime());
    if (!SingleInstance::shared().claim(handed.showWindow, handed.links, handed.arguments))
        return false;
    takeLaterLaunches();
    return true;
}

void AppDelegate::takeLaterLaunches()
{
    const LifeToken life = m_life;
    SingleInstance::shared().listen({[this, life] {
                                         if (!life.expired())
                                             showMain();
                                     },
                                     [this, life] {
                                         if (!life.expired())
                                             quit();
                                     },
                                     [this, life](const QString& url) {
                                         if (!life.expired())
                                             openLinks({url});
                                     },
                                     [this, life](const QStringList& arguments) {
                                         if (life.expired())
                                             return;
                                         Log::info(QStringLiteral("Handed over by a later launch: ") + arguments.join(u' '));
                                         const LaunchOptions handedOver = LaunchOptions::parse(QStringList{QString()} + arguments);
                                         if (handedOver.section)
                                             openSection(*handedOver.section, handedOver.settingsPage, handedOver);
                                     },
                                     [this, life](const QString& word, std::optional<double> pressedAt) {
                                         if (life.expired() || !m_controller)
                                             return;
                                         if (const auto command = platform::parseTriggerCommand(word))
                                             m_services.trigger(*command, pressedAt);
                                     }});
}

std::optional<QString> AppDelegate::misplacedStartUpStep(const std::vector<StartUpStep>& steps)
{
    QStringList before;
    for (const StartUpStep& step : steps) {
        const QString name = QString::fromUtf8(step.name);
        if (before.contains(name))
            return name + QStringLiteral(" comes twice");
        for (const char* need : step.needs)
            if (!before.contains(QString::fromUtf8(need)))
                return name + QStringLiteral(" needs ") + QString::fromUtf8(need) + QStringLiteral(" before it");
        before.append(name);
    }
    return std::nullopt;
}

void AppDelegate::catchSignals()
{
    m_signals = std::make_unique<TerminationSignals>([this](int) { quit(); });
}

void AppDelegate::registerProviders()
{
    ProviderRegistry::registerAll();
}

void AppDelegate::firstRun()
{
    const DefaultsStore defaults = TovikSettings::defaults();
    m_settingsKeptAside = SettingsAsideNotice::copies();
    if (!defaults.boolean(didFirstRunKey) && m_settingsKeptAside.isEmpty()) {
        defaults.setBool(didFirstRunKey, true);
        if (!isQA())
            LaunchAtLogin::set(true);
    }
}

void AppDelegate::connectDesktop()
{
    m_services = platform::LinuxServices::create();
    if (m_services.panels)
        presentPanelsOn(m_services.panels);
    if (m_services.layout)
        KeyboardLayout::setSource(m_services.layout);
    if (m_services.backends.wayland) {
        m_permissions.wayland = m_services.backends;
        m_permissions.configureShortcut = [this] { return m_services.configureShortcut(); };
        m_permissions.refresh();
    }
}

void AppDelegate::makeController()
{
    m_controller = std::make_unique<DictationController>(DictationController::Services{
        *m_services.keys,
        Inserter::Services{*m_services.clipboard, *m_services.poster, *m_services.keyboard, *m_services.accessibility,
                           *m_services.workspace, m_waiter, m_services.primary.get()},
        std::make_shared<PulseAudioInput>(), std::nullopt, {}, std::nullopt, CommandController::maker()});
}

void AppDelegate::makeCelebrations()
{
    m_cards = std::make_unique<PopController>();
    m_presence = std::make_unique<platform::DesktopPresence>(m_services.wayland);
    m_celebrations = std::make_unique<CelebrationCenter>(CelebrationCenter::Services{
        m_controller->store(),
        *m_cards,
        [this] { return m_controller->pill().state().kind; },
        [this] { m_controller->pill().applyIdle(); },
        [this] { return m_presence->secondsSinceInput(); },
        [this] { return m_presence->screenLocked(); },
        [this] { return mainWindowInFront(); },
        &Updater::shared(),
        Release::currentBuild(),
    });
}

void AppDelegate::sendNoticesToDesktop()
{
    const auto notifications = m_services.notifications;
    if (!notifications)
        return;
    m_controller->notices().setOutlet([notifications](const Notice& notice) {
        notifications->notify(notice.title, notice.detail, notice.waits ? 0 : notice.duration);
    });
    // No pill shows here either: its state goes the same way, so the one notification of ours
    // on screen is a notice or the dictation's state, each replacing the other.
    m_pillNotifications = std::make_unique<PillNotifications>(
        m_controller->pill().model(),
        PillNotifications::Outlet{
            [notifications](const QString& title, const QString& body, double seconds) {
                // A dictation's state says nothing once it is over: never left in the tray.
                notifications->notify(title, body, seconds, platform::DesktopNotifications::Kind::transient);
            },
            // A listening one left standing would say the microphone is on when it is not.
            [notifications] { notifications->close(); }});
}

void AppDelegate::offerGnomeShortcut()
{
    const platform::BackendChoice& backends = m_services.backends;
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    if (!backends.wayland || !GnomeShortcut::offered(desktop, backends.keys == platform::BackendNames::globalShortcuts))
        return;
    Log::info(QStringLiteral("GNOME without the GlobalShortcuts portal: Settings offers to make the shortcut"));
    GnomeShortcut::offer() = [] {
        ProcessGSettingsTool gsettings;
        // Our own executable (or the AppImage it runs from), never a path from outside.
        return GnomeShortcut::make(gsettings, ProgramFile::own(), GnomeShortcut::keys);
    };
    if (m_controller)
        m_controller->toggleShortcut = KeyRoad::toggleShortcut();
}

void AppDelegate::wire()
{
    wireCelebrations();
    wireController();
}

void AppDelegate::showTray()
{
    // Menus and popovers are cut to their cards where the desktop does not composite.
    ui::setDesktopComposites([] { return platform::QtScreens().compositing(); });
    // The tray item, whose menu is rebuilt from this delegate's state each time it opens.
    m_statusItem = std::make_unique<StatusItem>(*this, [] { return platform::QtScreens().reduceMotion(); });
    m_statusItem->show();
    m_statusItem->updateIcon(DictationController::Activity::idle);
}

void AppDelegate::repairKeyWatchOnChange()
{
    m_permissions.onChange = [this, life = m_life.token()] {
        if (!life.expired())
            repairKeyWatch();
    };
}

void AppDelegate::startDictation()
{
    m_controller->start();
    VoiceBackfill::backfillOnce(m_controller->store());
}

void AppDelegate::showStartNotices()
{
    const LifeToken life = m_life;
    NoticeController& notices = m_controller->notices();
    if (!m_settingsKeptAside.isEmpty())
        notices.show(SettingsAsideNotice::notice(m_settingsKeptAside.last()));
    if (const auto notice = WaylandSetup::startNotice(m_services.backends))
        notices.show(*notice);
    m_services.setOnCompositorGone([this, life] {
        if (!life.expired())
            m_controller->notices().show(WaylandSetup::compositorGoneNotice());
    });
    m_services.setOnReleaseLost([this, life] {
        if (!life.expired())
            m_controller->notices().show(
                WaylandSetup::releaseLostNotice(LinuxReading::of(displayName(TovikSettings::triggerKey()))));
    });
    m_services.setOnPortalRefused([this, life](const QString& what, const QString& why) {
        if (!life.expired())
            m_controller->notices().show(WaylandSetup::portalRefusedNotice(what, why));
    });
    if (const auto historyKeptAside = DictationStore::damagedKeptAside())
        notices.show(HistoryAsideNotice::notice(*historyKeptAside));
}

void AppDelegate::startAccount()
{
    const LifeToken life = m_life;
    wireAccount();
    // An existing user who is signed in and has granted what dictation needs skips onboarding;
    // the keyring answers after the window is chosen (nothing waits for it), so this holds
    // from the next start, and an open sign-in step goes on as after a sign-in.
    m_account->onStoredSession = [this, life] {
        if (life.expired())
            return;
        const DefaultsStore stored = TovikSettings::defaults();
        if (m_onboarding && m_windows.isOpen(QStringLiteral("onboarding"))) {
            if (m_onboarding->step() == OnboardingStep::signIn)
                m_onboarding->signedIn();
        } else if (!stored.boolean(didOnboardKey) && m_permissions.allRequiredGranted()) {
            stored.setBool(didOnboardKey, true);
        }
    };
    m_account->start();
    ProductDataHooks::start(m_account.get());
}

void AppDelegate::followReturns()
{
    const LifeToken life = m_life;
    m_celebrations->start();
    m_presence->onReturn = [this, life] {
        if (!life.expired())
            m_celebrations->userReturned();
    };
    m_wake = std::make_unique<platform::LogindWakeWatch>([this, life] {
        if (life.expired())
            return;
        m_controller->systemDidWake();
        m_account->systemDidWake();
        m_celebrations->userReturned();
    });
}

void AppDelegate::watchPermissions()
{
    m_permissionWatch = std::make_unique<PermissionWatch>(
        [] {
            return PermissionWatch::Pair(Permissions::Readings::desktop().accessibility(),
                                         Permissions::Readings::desktop().inputMonitoring());
        },
        [this] { m_controller->keys().restart(); });
    m_permissionWatch->start();
}

void AppDelegate::openStartWindow()
{
    chooseWindow(m_options);
}

void AppDelegate::chooseWindow(const LaunchOptions& options)
{
    StartFacts facts;
    facts.onboardingSwitch = options.onboarding;
    facts.didOnboard = TovikSettings::defaults().boolean(didOnboardKey);
    facts.microphoneRefused = m_permissions.mic == Permissions::Status::denied;
    facts.accessibilityTrusted = m_permissions.ax;
    facts.section = options.section.has_value();
    facts.afterUpdate = options.afterUpdate;
    facts.anyWindowOpen = !m_windows.isEmpty();
    facts.launchedAtLogin = LaunchAtLogin::launchedAtLogin(options.launchedAtLogin, LaunchAtLogin::systemUptime());
    facts.qa = isQA();
    facts.inTray = m_statusItem && m_statusItem->inTray();
    switch (chooseStartWindow(facts)) {
    case StartWindow::onboardingPreview:
        showOnboarding(true, true, std::nullopt);
        break;
    case StartWindow::onboardingFirstRun:
        showOnboarding(true, false, std::nullopt);
        break;
    case StartWindow::onboardingPermissions:
        showPermissions();
        break;
    case StartWindow::section:
        openSection(*options.section, options.settingsPage, options);
        break;
    case StartWindow::afterUpdate:
        if (options.showWindow || !facts.inTray)
            showMain();
        m_controller->pill().show(PillState::message(QStringLiteral("Tovik is up to date"), false), 1.8);
        break;
    case StartWindow::main:
        openMain(!facts.launchedAtLogin);
        break;
    case StartWindow::none:
        break;
    }
}

void AppDelegate::logLaunched()
{
    Log::info(Brand::name() + QStringLiteral(" launched (build ") + QString::fromUtf8(TOVIK_BUILD_NUMBER) + u')');
}

void AppDelegate::checkForUpdates()
{
    checkForUpdate();
    m_updateTimer = MainTimer::repeating(updateEverySeconds, [this] { checkForUpdate(); });
}

void AppDelegate::openLaunchLinks()
{
    // URLs this launch was opened with, once everything that handles them is in place.
    if (!m_options.links.isEmpty())
        QTimer::singleShot(0, this, [this, links = m_options.links] { openLinks(links); });
}

} // namespace tovik
