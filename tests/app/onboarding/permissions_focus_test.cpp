#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_view.h"
#include "app/onboarding/permissions_model.h"
#include "core/account/account.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"

#include "support/test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

// A keyboard user presses Allow; the grant takes the card and its button away. The focus goes
// on to the next card's Allow, then to Continue, instead of to nothing (where the next Tab
// starts over at Back).
TEST(PermissionsFocus, AGrantedCardHandsTheFocusOn)
{
    test::isolateUserFolders();
    bool mic = false, keys = false;
    PermissionsModel permissions{{[&mic] { return mic ? Permissions::Status::granted : Permissions::Status::denied; },
                                  [] { return true; }, [&keys] { return keys; }}};
    permissions.refresh();
    Account account;
    OnboardingModel model({OnboardingStep::permissions, OnboardingStep::thanks}, account, permissions, true,
                          [](const QString&, const QString&, const std::optional<QString>&) {});
    ui::ViewHost host([&model, &permissions] { return OnboardingView(model); });
    host.watch(&model, &OnboardingModel::changed);
    host.watch(&permissions, &PermissionsModel::changed);
    host.resize(QSize(1440, 900));
    const auto settle = [&host] {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            host.renderNow();
        }
    };
    const auto focused = [&host]() -> QString {
        const auto path = ui::accessiblePath(host.accessibilityTree(), [](const ui::AccessibilityNode& n) { return n.focused; });
        if (!path)
            return u"(nothing)"_s;
        const ui::AccessibilityNode* n = &host.accessibilityTree();
        for (int i : *path)
            n = &n->children[size_t(i)];
        return n->label;
    };
    const auto cardShown = [&host](const QString& title) { return ui::findAccessible(host.accessibilityTree(), title) != nullptr; };
    settle();
    ASSERT_TRUE(cardShown(u"Allow Tovik to use your microphone"_s));
    EXPECT_EQ(focused(), u"Allow"_s);
    host.moveFocus(true); // the first Tab shows the ring where the focus is
    settle();
    ASSERT_EQ(focused(), u"Allow"_s);

    mic = true; // the user lets it in as Allow is pressed
    host.key(Qt::Key_Space, Qt::NoModifier);
    settle();
    ASSERT_FALSE(cardShown(u"Allow Tovik to use your microphone"_s));
    EXPECT_EQ(focused(), u"Allow"_s) << "the next card's button";

    keys = true;
    host.key(Qt::Key_Space, Qt::NoModifier);
    settle();
    EXPECT_EQ(focused(), u"Continue"_s);
    host.key(Qt::Key_Return, Qt::NoModifier);
    settle();
    EXPECT_EQ(model.step(), OnboardingStep::thanks);
}

} // namespace
} // namespace tovik
