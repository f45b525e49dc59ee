#include <gtest/gtest.h>

#include <QAccessible>

#include "ui/host/view_host.h"
#include "ui/interact/controls.h"
#include "ui/layout/stack.h"
#include "ui/text/text_view.h"

using namespace tovik::ui;

namespace {

QAccessibleInterface* childNamed(QAccessibleInterface* parent, const QString& name)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (QAccessibleInterface* c = parent->child(i); c && c->text(QAccessible::Name) == name)
            return c;
    return nullptr;
}

} // namespace

// What an assistive program (and the click test) presses without the pointer: a button's
// "press" action taps it; what is not pressable offers no action.
TEST(PressAction, ButtonsOfferPressAndTextOffersNothing)
{
    int saves = 0;
    ViewHost host([&] {
        return VStack(HAlign::Leading, 8,
                      {Text(QStringLiteral("Heading")), Button([&] { ++saves; }, Text(QStringLiteral("Save")))});
    });
    host.resize(200, 200);
    host.renderNow();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
    ASSERT_NE(root, nullptr);

    QAccessibleInterface* save = childNamed(root, QStringLiteral("Save"));
    ASSERT_NE(save, nullptr);
    QAccessibleActionInterface* action = save->actionInterface();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(saves, 1);
    action->doAction(QStringLiteral("no such action"));
    EXPECT_EQ(saves, 1);

    QAccessibleInterface* heading = childNamed(root, QStringLiteral("Heading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->actionInterface(), nullptr);

}
