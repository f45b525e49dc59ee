#pragma once

#include "app/onboarding/gnome_shortcut.h"
#include "app/onboarding/onboarding_scenario.h"
#include "app/onboarding/onboarding_step.h"
#include "app/pipeline/key_monitor.h"
#include "ui/view/view.h"
#include "core/concurrency/life.h"
#include "core/concurrency/main_timer.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

class Account;
class FirstRun;
class OnDeviceModelSource;
class KeyTest;
class MicWatch;
class SignInForm;
class PermissionsModel;
namespace onboarding {
class FilmAhead;
}
namespace platform {
class MotionSetting;
}

// The short message the onboarding window shows in its toast card.
struct OnboardingToast {
    QUuid id;
    QString title;
    QString detail;
    bool operator==(const OnboardingToast&) const = default;
};

// What onboarding needs of the dictation pipeline, wired by the shell (none in renders
// and tests that have no pipeline). Every function may be empty.
struct OnboardingController {
    // The newest dictations first, at most `limit`; throws on a store error.
    std::function<QList<DictationRecord>(int limit)> recent;
    // Sets (or, with an empty function, clears) the key test's observer; while set, the
    // trigger key starts no dictation.
    std::function<void(std::function<void(const KeyMonitor::KeyEvent&)>)> watchKeys;
    // Sets (or clears) where stray taps of the trigger key go.
    std::function<void(std::function<void()>)> strayTaps;
};

// The one state of the onboarding window: the steps of this run and the one shown, the
// answers while the screens are open, the practice dictations counted so far, and the
// end. Main thread only; changed() after every change the screens draw.
class OnboardingModel final : public QObject {
    Q_OBJECT
public:
    using Step = OnboardingStep;
    // Reports one onboarding event (step, event, detail) to product data.
    using Report = std::function<void(const QString&, const QString&, const std::optional<QString>&)>;

    static QList<Step> firstRunSteps(bool signedIn, bool permissionsGranted, bool inviteAvailable);

    // An empty list becomes [learnMessage]. `report` defaults to the product-data hooks.
    OnboardingModel(QList<Step> steps, Account& account, PermissionsModel& permissions, bool firstRun,
                    Report report = {});
    ~OnboardingModel() override;

    Step step() const { return m_step; }
    const QList<Step>& steps() const { return m_steps; }
    bool isFirstRun() const { return m_firstRun; }
    Account& account() const { return m_account; }
    PermissionsModel& permissions() const { return m_permissions; }

    void go(Step step);
    void next();
    void back();
    void signedIn();
    // Ends onboarding once; a second call does nothing. onFinish runs last, so an owner
    // may drop the model from it (deferred: the model is still inside the call).
    void finish();
    bool isFinished() const { return m_finished; }
    void saveChoices();
    void dictationSaved();
    std::optional<int> measuredSpeed() const;
    double progress() const;
    // The scenario's first name, else the account's own.
    std::optional<QString> firstName() const;
    // The hold-do-not-tap toast, naming the stored trigger key.
    void showTapToast();

    // The microphone screens' devices and meter, and the shortcut screen's key test: made
    // on first use, stopped when their screen's step is left, gone with the model.
    MicWatch& mic();
    KeyTest& keyTest();
    // The sign-in step's form; it takes a code from an invite link the account received.
    SignInForm& signInForm();
    // When the sign-in gallery's film started (monotonic seconds); none until it is shown and
    // its opening drawn ahead.
    std::optional<double> galleryStart;
    // Draws the film's coming frames while it plays: made on first use, stopped when the
    // sign-in step is left, gone with the model.
    onboarding::FilmAhead& filmAhead();

    // The data choices were made: product-data reports held back until now go out.
    void dataChosen();
    // The data screen's "choice" event with its detail.
    void reportChoice(const QString& detail);

    // Answers and view state the screens read and write; set*() announce the change.
    std::optional<QString> heardFrom;
    std::optional<QString> heardWhich;
    bool keepHistory = true;
    std::optional<OnboardingToast> toast;
    double toastShownAt = 0; // monotonic seconds; the toast closes itself 5 s later
    bool shortcutSheet = false;
    QString emailBody;
    std::optional<QDateTime> learnStartedAt;
    void setHeardFrom(const QString& source);
    void setHeardWhich(const QString& chat);
    void setKeepHistory(bool keep);
    void setToast(std::optional<OnboardingToast> toast);
    void setShortcutSheet(bool open);
    // GNOME's custom shortcut, made on the shortcut screen with the user's yes: what came of
    // it, none until asked.
    std::optional<GnomeShortcut::Outcome> shortcutOutcome;
    void makeShortcut();
    // Whether the step shown has yet to place the keyboard focus (each step change asks again).
    bool stepFocusPending() const { return m_stepFocusPending; }
    void stepFocusPlaced();
    // The screen changed under the focus (the control that held it went): the focus goes
    // where a step that appears puts it.
    void placeStepFocusAgain();

    // What a render or the self-test shows in place of live state; the live window's by default.
    const OnboardingScenario& scenario() const { return m_scenario; }
    void setScenario(OnboardingScenario scenario);

    std::optional<OnboardingController> controller;
    FirstRun* firstRun = nullptr; // the card to open after a first onboarding
    std::function<void()> onFinish;
    // The screens of the practice steps (learnMessage ... invite), which the practice
    // lessons build; none: a plain screen that names the step and moves on.
    std::function<ui::View(OnboardingModel&)> practiceScreen;
    // Hands a link to the desktop (the help mail, a settings pane); false when nothing took it.
    std::function<bool(const QUrl&)> openURL;
    // The on-device speech model the languages step offers to download; none: not offered.
    OnDeviceModelSource* onDeviceModels = nullptr;
    // The desktop's reduce-motion wish, read at every step change (none: full motion); the
    // step change eases out over 0.2 s while it is on, else in and out over 0.3 s.
    const platform::MotionSetting* motionSetting = nullptr;
    // What the latest step change read of it.
    bool reduceMotion() const { return m_reduceMotion; }
    // The owner's weak handle on the model, for callbacks given to other objects.
    LifeToken life() const { return LifeToken(m_life); }

Q_SIGNALS:
    void changed();

private:
    struct Practice {
        int words = 0;
        double seconds = 0;
    };
    void report(const QString& step, const QString& event, const std::optional<QString>& detail);

    QList<Step> m_steps;
    Step m_step;
    bool m_firstRun;
    Account& m_account;
    PermissionsModel& m_permissions;
    Report m_report;
    bool m_finished = false;
    // Until the data choices are made (or were stored before), reports wait here.
    bool m_mayReport = false;
    struct Held {
        QString step, event;
        std::optional<QString> detail;
    };
    QList<Held> m_held;
    QHash<qint64, Practice> m_practice;
    MainTimer m_toastClose;
    std::unique_ptr<MicWatch> m_mic;
    std::unique_ptr<KeyTest> m_keyTest;
    std::unique_ptr<SignInForm> m_signIn;
    std::unique_ptr<onboarding::FilmAhead> m_filmAhead;
    std::optional<QString> m_offeredInvite;
    bool m_reduceMotion = false;
    bool m_stepFocusPending = true;
    OnboardingScenario m_scenario;
    Life m_life;
};

} // namespace tovik
