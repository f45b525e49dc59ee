#pragma once

#include "app/insertion/waiter.h"
#include "app/notices/notice.h"
#include "app/pill/pill_note.h"
#include "app/shell/launch_options.h"
#include "app/shell/menu_target.h"
#include "app/onboarding/permissions_model.h"
#include "app/shell/restart_when_idle.h"
#include "app/shell/window_keeper.h"
#include "core/concurrency/life.h"
#include "core/concurrency/main_timer.h"
#include "core/seals/moment.h"
#include "platform/linux/linux_services.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tovik {

class Account;
class CelebrationCenter;
class MomentCards;
class DictationController;
class EvalCaptureWindow;
class MainWindow;
class OnboardingWindow;
class PermissionWatch;
class PillNotifications;
class StatusItem;
class TeachSteps;
class TerminationSignals;
enum class OnboardingStep;
struct DictationRecord;
namespace platform {
class Presence;
class Accessibility;
class LogindWakeWatch;
class Workspace;
}
namespace ScreenProbe {
struct Environment;
}

// The application's owner of everything that lives for the whole run: the account, the
// permissions, the dictation controller, the windows (one per key), the timers and the
// quit path. launch() is the start-up sequence; the menus call the MenuTarget commands.
// Main thread only; every callback it hands out holds it weakly.
class AppDelegate final : public QObject, public MenuTarget {
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    // The start-up after the tools: false when this process should end now (another copy
    // runs and has been handed the launch). The move offer, when it is made, is all a launch
    // does; the copy that runs then takes its start-up steps in order.
    bool launch(const LaunchOptions& options);

    // One step of the start-up, named for the tests; `needs` names the steps whose work it
    // uses, each of which comes before it. Its work is a member function, or a call of its own
    // ([](AppDelegate&) { ... }).
    struct StartUpStep {
        const char* name;
        std::vector<const char*> needs;
        std::function<void(AppDelegate&)> run;
    };
    static const std::vector<StartUpStep>& startUpSteps();
    // The first step of a list that comes twice or before a step it needs (or needs one the
    // list does not hold), said in words; none when the order holds.
    static std::optional<QString> misplacedStartUpStep(const std::vector<StartUpStep>& steps);

    // "tovik:" URLs opened with the program, in the order given; others are ignored.
    void openLinks(const QStringList& urls);

    // --- MenuTarget -------------------------------------------------------------------
    StatusMenuState statusMenuState() const override;
    void showMain() override;
    // The main window; one opened at login without a tray leaves the focus where it is.
    void openMain(bool takesFocus);
    void goToSection(MainSection section) override;
    void showSettings() override;
    void showPermissions() override;
    void showHistory() override;
    void showInvite() override;
    void showSignIn() override;
    void showEvalCapture() override;
    void sendFeedbackFromMenu() override;
    void downloadUpdate() override;
    void restartToUpdate() override;
    void pasteLast() override;
    void openLog() override;
    void captureScreen() override;
    void signOut() override;
    void quit() override;

    // Onboarding on a chosen set of steps (all of the first run when none).
    void showOnboarding(bool firstRun, bool preview, std::optional<QList<OnboardingStep>> only);
    void showFeedback(const std::optional<DictationRecord>& record);
    // Opens where a celebration moment belongs: an update asks for the restart, the others
    // open the main window and go to the moment once its model has loaded.
    void open(const Moment& moment);
    void checkForUpdate();

    Account& account() { return *m_account; }
    PermissionsModel& permissions() { return m_permissions; }
    DictationController* controller() { return m_controller.get(); }
    const WindowKeeper& windows() const { return m_windows; }

    StatusItem* statusItem() { return m_statusItem.get(); }
    CelebrationCenter* celebrations() { return m_celebrations.get(); }

private:
    // The single-instance claim, then the start-up's steps in the order startUpSteps() gives.
    bool claimInstance();
    // What a later launch hands over: a window to show, a quit, a link, a section, a trigger.
    void takeLaterLaunches();
    void catchSignals();
    void registerProviders();
    void firstRun();
    void connectDesktop();
    void makeController();
    void makeCelebrations();
    void sendNoticesToDesktop();
    // Settings' offer to make GNOME's custom shortcut, where the desktop hands over no key.
    void offerGnomeShortcut();
    void wire();
    void showTray();
    void repairKeyWatchOnChange();
    void startDictation();
    void showStartNotices();
    void startAccount();
    void followReturns();
    void watchPermissions();
    void openStartWindow();
    void logLaunched();
    void checkForUpdates();
    void openLaunchLinks();

    void wireController();
    void wireCelebrations();
    bool mainWindowInFront() const;
    void wireAccount();
    void noteAction(PillNote::Action action);
    void noticeAction(const Notice::Action& action);
    void repairKeyWatch();
    void chooseWindow(const LaunchOptions& options);
    void openSection(const QString& name, const std::optional<QString>& page, const LaunchOptions& options);
    bool isQA() const;
    // The program's practice coordinator, made on first use: the controller's saves reach
    // it, and the main window shows its lessons.
    TeachSteps& teachSteps();

    LaunchOptions m_options;
    QStringList m_settingsKeptAside; // the damaged settings files set aside at this start
    std::unique_ptr<Account> m_account;
    PermissionsModel m_permissions;
    platform::LinuxServices m_services;
    ClockWaiter m_waiter;
    std::unique_ptr<DictationController> m_controller;
    std::unique_ptr<TeachSteps> m_teach;
    std::unique_ptr<MomentCards> m_cards;
    std::unique_ptr<CelebrationCenter> m_celebrations;
    std::unique_ptr<PillNotifications> m_pillNotifications;
    WindowKeeper m_windows;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<OnboardingWindow> m_onboarding;
    std::unique_ptr<EvalCaptureWindow> m_eval;
    RestartWhenIdle m_restart;
    std::unique_ptr<PermissionWatch> m_permissionWatch;
    MainTimer m_updateTimer;
    std::unique_ptr<platform::LogindWakeWatch> m_wake;
    std::unique_ptr<platform::Presence> m_presence;
    std::unique_ptr<TerminationSignals> m_signals;
    // The screen capture's own connections, made on its first use; it reads them off the
    // main thread.
    std::unique_ptr<platform::Accessibility> m_captureAccessibility;
    std::unique_ptr<platform::Workspace> m_captureWorkspace;
    std::unique_ptr<ScreenProbe::Environment> m_captureEnv;
    bool m_quitting = false;
    Life m_life;
};

} // namespace tovik
