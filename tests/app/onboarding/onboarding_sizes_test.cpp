#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_view.h"
#include "app/onboarding/permissions_model.h"
#include "app/onboarding/onboarding_step.h"
#include "app/onboarding/sign_in_gallery.h"
#include "app/practice/learn_screens.h"
#include "core/account/account.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

// The sign-in screen in the windows a screen gives onboarding: its ideal size, the window on a
// 1440 x 900 screen and on a 1280 x 800 one, and its smallest. The film's scenes are placed
// for a gallery of 800 x 844; a smaller one must neither push the window's layout aside (the
// step bar, the form and Help out of sight) nor hang the film's controls outside the window.
TEST(OnboardingSizes, EveryFilmSceneKeepsTheWindowInPlace)
{
    test::isolateUserFolders();
    Account account;
    PermissionsModel permissions{{[] { return Permissions::Status::granted; }, [] { return true; }, [] { return true; }}};
    for (const QSize window : {QSize(1440, 900), QSize(1296, 810), QSize(1152, 720), QSize(1100, 700)}) {
        for (int scene = 0; scene < 6; ++scene) {
            OnboardingModel model({OnboardingStep::signIn, OnboardingStep::heard}, account, permissions, true,
                                  [](const QString&, const QString&, const std::optional<QString>&) {});
            // Mid-scene, the phrase halfway along its arc.
            model.setScenario({.renderTime = onboarding::filmTimeOf(scene, 2.4)});
            ui::ViewHost host([&model] { return OnboardingView(model); });
            host.resize(window);
            host.renderNow();
            const QString where = u"%1x%2 scene %3: "_s.arg(window.width()).arg(window.height()).arg(scene);
            const QRectF inside(0, 0, window.width(), window.height());
            for (const QString& label : {u"Email me a sign in link"_s, u"Help"_s, u"Slide 1"_s, u"Slide 3"_s}) {
                const ui::AccessibilityNode* node = ui::findAccessible(host.accessibilityTree(), label);
                ASSERT_TRUE(node) << where.toStdString() << label.toStdString();
                EXPECT_TRUE(inside.contains(node->frame)) << where.toStdString() << label.toStdString() << " lies outside the window";
            }
            // The form stays centred in its 640-point pane.
            const ui::AccessibilityNode* button = ui::findAccessible(host.accessibilityTree(), u"Email me a sign in link"_s);
            EXPECT_NEAR(button->frame.center().x(), 320, 1) << where.toStdString();
            // The page dots are centred under the gallery that fills the rest of the window.
            const ui::AccessibilityNode* first = ui::findAccessible(host.accessibilityTree(), u"Slide 1"_s);
            const ui::AccessibilityNode* last = ui::findAccessible(host.accessibilityTree(), u"Slide 3"_s);
            EXPECT_NEAR((first->frame.left() + last->frame.right()) / 2, 640 + (window.width() - 640) / 2.0, 1) << where.toStdString();
        }
    }
}

// The two-pane screens: a right pane's picture wider than the pane (the settings guide, laid
// out for an 820-point pane) is cut or drawn smaller, never pushing the left pane aside.
TEST(OnboardingSizes, TheRightPaneNeverPushesTheLeftOneAside)
{
    test::isolateUserFolders();
    Account account;
    PermissionsModel permissions{{[] { return Permissions::Status::denied; }, [] { return false; }, [] { return false; }}};
    permissions.refresh();
    for (const QSize window : {QSize(1296, 810), QSize(1152, 720), QSize(1100, 700)}) {
        for (const OnboardingStep step : {OnboardingStep::heard, OnboardingStep::data, OnboardingStep::permissions, OnboardingStep::thanks}) {
            OnboardingModel model({step, OnboardingStep::invite}, account, permissions, true,
                                  [](const QString&, const QString&, const std::optional<QString>&) {});
            model.setScenario({.renderTime = 1.2});
            ui::ViewHost host([&model] { return OnboardingView(model); });
            host.resize(window);
            host.renderNow();
            const ui::AccessibilityNode* help = ui::findAccessible(host.accessibilityTree(), u"Help"_s);
            ASSERT_TRUE(help) << OnboardingSteps::rawValue(step).toStdString();
            EXPECT_DOUBLE_EQ(help->frame.left(), 20) << window.width() << " " << OnboardingSteps::rawValue(step).toStdString();
            EXPECT_LE(help->frame.bottom(), window.height()) << window.width() << " " << OnboardingSteps::rawValue(step).toStdString();
        }
    }
}

// A lesson's wide Continue is pinned to the bottom; in a short window its card moves up
// rather than run under the button.
TEST(OnboardingSizes, TheLessonsContinueNeverCoversItsCard)
{
    test::isolateUserFolders();
    Account account;
    PermissionsModel permissions{{[] { return Permissions::Status::granted; }, [] { return true; }, [] { return true; }}};
    for (const QSize window : {QSize(1440, 900), QSize(1152, 720), QSize(1100, 700)}) {
        OnboardingModel model({OnboardingStep::learnEmail, OnboardingStep::learnCommand}, account, permissions, true,
                              [](const QString&, const QString&, const std::optional<QString>&) {});
        model.practiceScreen = learnScreens();
        model.emailBody = u"Hi Theo, the launch plan is ready."_s;
        ui::ViewHost host([&model] { return OnboardingView(model); });
        host.resize(window);
        host.renderNow();
        const ui::AccessibilityNode* button = ui::findAccessible(host.accessibilityTree(), u"Continue"_s);
        const auto box = ui::accessiblePath(host.accessibilityTree(),
                                            [](const ui::AccessibilityNode& n) { return n.role == u"text field"_s; });
        ASSERT_TRUE(button && box) << window.height();
        const ui::AccessibilityNode* field = &host.accessibilityTree();
        for (int i : *box)
            field = &field->children[size_t(i)];
        EXPECT_LE(field->frame.bottom(), button->frame.top()) << window.height() << ": the e-mail's box runs under Continue";
        EXPECT_LE(button->frame.bottom(), window.height() - 40) << window.height();
        EXPECT_GE(field->frame.top(), 200) << window.height() << ": below the heading";
    }
}

// The command lesson holds no Continue until a change is made: its card and the line under it
// end inside a short window all the same.
TEST(OnboardingSizes, TheCommandLessonEndsInsideTheWindow)
{
    test::isolateUserFolders();
    Account account;
    PermissionsModel permissions{{[] { return Permissions::Status::granted; }, [] { return true; }, [] { return true; }}};
    for (const QSize window : {QSize(1440, 900), QSize(1152, 720), QSize(1100, 700)}) {
        OnboardingModel model({OnboardingStep::learnCommand, OnboardingStep::niceJob}, account, permissions, true,
                              [](const QString&, const QString&, const std::optional<QString>&) {});
        model.practiceScreen = learnScreens();
        model.emailBody = u"Hi Theo, the launch plan is ready. I will send the slides tomorrow morning."_s;
        ui::ViewHost host([&model] { return OnboardingView(model); });
        host.resize(window);
        host.renderNow();
        double lowest = 0;
        std::function<void(const ui::AccessibilityNode&)> walk = [&](const ui::AccessibilityNode& n) {
            if (!n.label.isEmpty() && n.frame.height() < window.height())
                lowest = std::max(lowest, n.frame.bottom());
            for (const ui::AccessibilityNode& c : n.children)
                walk(c);
        };
        walk(host.accessibilityTree());
        EXPECT_GT(lowest, 400) << window.height();
        EXPECT_LE(lowest, window.height()) << window.height() << ": the lesson's last line is cut off";
    }
}

} // namespace
} // namespace tovik
