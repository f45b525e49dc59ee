#pragma once

#include "core/concurrency/main_task.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

class Account;
class PermissionsModel;
namespace ui {
class HostWindow;
}

// The onboarding screens this build has.
enum class OnboardingStep { signIn, permissions };

// The first-run walk, as far as it is built: the sign-in step and the permissions panel,
// in order, with Continue moving on and the last Continue finishing. Main thread only.
class OnboardingWindow final : public QObject {
    Q_OBJECT
public:
    // The steps of a first run: sign-in unless signed in, then permissions unless granted;
    // at least the permissions step.
    static QList<OnboardingStep> firstRunSteps(bool signedIn, bool permissionsGranted);

    OnboardingWindow(QList<OnboardingStep> steps, Account& account, PermissionsModel& permissions, bool firstRun);
    ~OnboardingWindow() override;

    OnboardingStep step() const { return m_steps.value(m_index, OnboardingStep::permissions); }
    const QList<OnboardingStep>& steps() const { return m_steps; }
    bool isFirstRun() const { return m_firstRun; }
    ui::HostWindow& window() { return *m_window; }

    // A sign-in completed: moves on when the current step is sign-in.
    void signedIn();
    // The next step, or finish() after the last one.
    void next();
    // Ends onboarding: a first run is marked done ("didOnboard"), then onFinish runs.
    void finish();
    // "Send link": asks the account for the sign-in e-mail; a failure is logged and shown.
    MainTask sendLink(Account& account);
    bool isSending() const { return m_sending; }
    bool linkSent() const { return m_linkSent; }
    // The sign-in step's failure line, or none.
    const std::optional<QString>& sendError() const { return m_sendError; }

    std::function<void()> onFinish;

Q_SIGNALS:
    void changed();

private:
    QList<OnboardingStep> m_steps;
    qsizetype m_index = 0;
    bool m_firstRun;
    QString m_email;
    bool m_linkSent = false;
    bool m_sending = false;
    std::optional<QString> m_sendError;
    std::unique_ptr<ui::HostWindow> m_window;
    Life m_life;
};

} // namespace tovik
