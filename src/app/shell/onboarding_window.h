#pragma once

#include "app/onboarding/onboarding_step.h"
#include "core/concurrency/life.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

namespace tovik {

class Account;
class DictationController;
class OnboardingModel;
class PermissionsModel;
namespace ui {
class HostWindow;
}

// The onboarding window: its model and the window showing the model's screens. While it
// is open, stray taps of the dictation key raise the window's toast and saved dictations
// reach the model. Main thread only.
class OnboardingWindow final : public QObject {
    Q_OBJECT
public:
    // The steps of a first run (the invite step is offered; the model decides).
    static QList<OnboardingStep> firstRunSteps(bool signedIn, bool permissionsGranted);

    OnboardingWindow(QList<OnboardingStep> steps, Account& account, PermissionsModel& permissions, bool firstRun);
    ~OnboardingWindow() override;

    OnboardingStep step() const;
    bool isFirstRun() const;
    OnboardingModel& model() { return *m_model; }
    ui::HostWindow& window() { return *m_window; }

    // Hands the model the pipeline: its history, its key hook and its stray taps. The
    // hooks hold the window weakly and are cleared when the window goes; none cuts them.
    void attach(DictationController* controller);

    // A sign-in completed: moves on when the current step is sign-in.
    void signedIn();
    void next();
    void finish();

    // Runs once, when onboarding ends.
    std::function<void()> onFinish;

private:
    void detach();

    std::unique_ptr<OnboardingModel> m_model;
    std::unique_ptr<ui::HostWindow> m_window;
    std::function<void()> m_detach;
    Life m_life;
};

} // namespace tovik
