#include "app/clicktest/click_context.h"
#include "app/clicktest/window_events.h"
#include "app/onboarding/onboarding_model.h"
#include "app/shell/onboarding_window.h"
#include "app/onboarding/permissions_model.h"
#include "ui/host/panels.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>
#include <memory>

// Onboarding's practice screens in a window of their own: a dictation held before any click
// must land in the box, so the box has the keyboard as its screen opens.
namespace tovik::clicktest {

namespace {

struct PracticeWindow {
    PermissionsModel permissions;
    std::unique_ptr<OnboardingWindow> window;
};

} // namespace

QList<Check> practiceChecks(ClickContext& c)
{
    auto practice = std::make_shared<PracticeWindow>();
    QList<Check> list;
    const std::pair<const char*, OnboardingStep> screens[] = {{"the message", OnboardingStep::learnMessage},
                                                              {"the e-mail", OnboardingStep::learnEmail}};
    for (const auto& [name, step] : screens) {
        Check check;
        check.name = QStringLiteral("Practice › %1 box has the keyboard as its screen opens").arg(QString::fromUtf8(name));
        check.setUp = [&c, practice, step] {
            if (!practice->window) {
                practice->window = std::make_unique<OnboardingWindow>(OnboardingModel::firstRunSteps(false, false, true),
                                                                      c.account, practice->permissions, true);
                park(practice->window->window(), QSize(1440, 900));
            }
            practice->window->model().go(step);
        };
        const bool last = step == OnboardingStep::learnEmail;
        check.custom = [practice, last](std::function<void(bool)> done) {
            // The box asks for the keyboard a moment after its screen is drawn.
            QTimer::singleShot(1200, qApp, [practice, last, done] {
                QWidget& window = practice->window->window();
                const bool focused = qobject_cast<QPlainTextEdit*>(window.focusWidget()) != nullptr;
                if (!focused)
                    std::printf("  the keyboard is on %s\n",
                                window.focusWidget() ? window.focusWidget()->metaObject()->className() : "nothing");
                if (last) {
                    window.hide();
                    practice->window.reset();
                }
                done(focused);
            });
        };
        list.append(check);
    }
    return list;
}

} // namespace tovik::clicktest
