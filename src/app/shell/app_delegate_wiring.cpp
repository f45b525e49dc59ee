#include "app/celebrations/celebration_center.h"
#include "app/celebrations/seal_waiting_dot.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_window.h"
#include "app/pipeline/dictation_controller.h"
#include "app/practice/teach_steps.h"
#include "core/settings/tovik_settings.h"
#include "app/shell/app_delegate.h"
#include "app/shell/onboarding_window.h"
#include "app/shell/status_item.h"
#include "core/account/account.h"
#include "core/update/updater.h"

namespace tovik {

namespace {

RestartWhenIdle::Activity shellActivity(DictationController::Activity activity)
{
    switch (activity) {
    case DictationController::Activity::idle: return RestartWhenIdle::Activity::idle;
    case DictationController::Activity::listening: return RestartWhenIdle::Activity::listening;
    case DictationController::Activity::processing: return RestartWhenIdle::Activity::processing;
    }
    return RestartWhenIdle::Activity::idle;
}

} // namespace

void AppDelegate::wireCelebrations()
{
    const LifeToken life = m_life;
    m_celebrations->onOpen = [this, life](const Moment& moment) {
        if (!life.expired())
            open(moment);
    };
    m_celebrations->sessionLive = [this, life] {
        if (life.expired() || !m_controller)
            return false;
        const SessionPtr& session = m_controller->session();
        return session && !session->cancelled;
    };
    m_celebrations->onboardingOpen = [this, life] {
        return !life.expired() && m_onboarding && m_windows.isOpen(QStringLiteral("onboarding"));
    };
    m_celebrations->onSealWaiting = [this, life](bool waiting) {
        if (!life.expired() && m_statusItem)
            m_statusItem->setDot(waiting);
    };
}

TeachSteps& AppDelegate::teachSteps()
{
    if (!m_teach)
        m_teach = std::make_unique<TeachSteps>(TovikSettings::defaults());
    return *m_teach;
}

void AppDelegate::wireController()
{
    const LifeToken life = m_life;
    m_controller->onSessionBegan = [this, life] {
        if (!life.expired() && m_celebrations)
            m_celebrations->sessionBegan();
    };
    m_controller->pill().model().onNoteAction = [this, life](PillNote::Action action) {
        if (!life.expired())
            noteAction(action);
    };
    m_controller->onNoticeAction = [this, life](const Notice::Action& action) {
        if (!life.expired())
            noticeAction(action);
    };
    teachSteps().attach(*m_controller);
    m_controller->onActivity = [this, life](DictationController::Activity activity) {
        if (life.expired())
            return;
        if (m_statusItem)
            m_statusItem->updateIcon(activity);
        if (m_celebrations)
            m_celebrations->activity(activity);
        m_restart.activityChanged(shellActivity(activity));
    };
    Updater& updater = Updater::shared();
    updater.onRestartRequested = [this, life] {
        if (!life.expired())
            restartToUpdate();
    };
    updater.isBusy = [this, life] { return !life.expired() && m_restart.isBusy(); };
}

void AppDelegate::wireAccount()
{
    const LifeToken life = m_life;
    // An invite link while signed out: onboarding's sign-in step, or the open onboarding.
    m_account->onInviteLink = [this, life] {
        if (life.expired())
            return;
        if (m_windows.isOpen(QStringLiteral("onboarding")))
            m_windows.raise(QStringLiteral("onboarding"));
        else
            showSignIn();
    };
    m_account->onSignedIn = [this, life] {
        if (life.expired())
            return;
        if (m_onboarding && m_windows.isOpen(QStringLiteral("onboarding")) && m_onboarding->step() == OnboardingStep::signIn)
            m_onboarding->signedIn();
        else
            showMain();
    };
}

void AppDelegate::noteAction(PillNote::Action action)
{
    switch (action) {
    case PillNote::Action::microphone:
        showMain();
        if (m_main) {
            m_main->model().openSettings(SettingsPage::general, SettingsModal::microphone);
        }
        break;
    // The system's privacy panes have no counterpart here: our own permissions panel
    // says what is missing and switches on what can be switched on.
    case PillNote::Action::microphoneAccess:
    case PillNote::Action::speechRecognitionAccess:
    case PillNote::Action::accessibilityAccess:
        showPermissions();
        break;
    case PillNote::Action::signIn:
        showSignIn();
        break;
    }
}

void AppDelegate::noticeAction(const Notice::Action& action)
{
    switch (action.kind) {
    case Notice::Action::Kind::commandModeSettings:
        showSettings();
        break;
    case Notice::Action::Kind::practice:
        goToSection(MainSection::home);
        teachSteps().open(PracticeLesson::rewrite, 0.3);
        break;
    case Notice::Action::Kind::feedback:
        showFeedback(std::nullopt);
        break;
    case Notice::Action::Kind::fix:
        noteAction(action.fix);
        break;
    case Notice::Action::Kind::runCommand:
        break; // the controller runs it
    }
}

void AppDelegate::repairKeyWatch()
{
    KeyMonitor& keys = m_controller->keys();
    if (m_permissions.ax && (keys.isListenOnly() || !keys.isRunning()))
        keys.restart();
}

} // namespace tovik
