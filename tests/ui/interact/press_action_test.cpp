#include <QCoreApplication>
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
    EXPECT_EQ(saves, 0) << "pressed before the screen reader had its answer";
    QCoreApplication::processEvents();
    EXPECT_EQ(saves, 1);
    action->doAction(QStringLiteral("no such action"));
    QCoreApplication::processEvents();
    EXPECT_EQ(saves, 1);

    QAccessibleInterface* heading = childNamed(root, QStringLiteral("Heading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->actionInterface(), nullptr);

}

// A slider's or meter's number and bounds reach a screen reader through Qt's value
// interface; an element without a range offers none.
TEST(PressAction, SlidersAndMetersCarryTheirNumber)
{
    struct Case {
        const char* name;
        AccessibilityRole role;
        double value, minimum, maximum, step;
        QAccessible::Role qtRole;
    };
    const Case cases[] = {
        {"Input level", AccessibilityRole::Meter, 62, 0, 100, 1, QAccessible::ProgressBar},
        {"Speed", AccessibilityRole::Slider, 0.25, 0, 2, 0.05, QAccessible::Slider},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        ViewHost host([&] {
            return VStack(HAlign::Leading, 8,
                          {Text(QStringLiteral("Plain")),
                           Text(QStringLiteral("|||"))
                               .accessibilityElement(AccessibilityChildren::Ignore)
                               .accessibilityLabel(name)
                               .accessibilityRole(c.role)
                               .accessibilityValue(QStringLiteral("as read"))
                               .accessibilityRange(c.value, c.minimum, c.maximum, c.step)});
        });
        host.resize(200, 200);
        host.renderNow();
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&host);
        ASSERT_NE(root, nullptr);
        QAccessibleInterface* element = childNamed(root, name);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->role(), c.qtRole);
        EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("as read"));
        QAccessibleValueInterface* value = element->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), c.value);
        EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), c.minimum);
        EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), c.maximum);
        EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), c.step);
        ASSERT_NE(childNamed(root, QStringLiteral("Plain")), nullptr);
        EXPECT_EQ(childNamed(root, QStringLiteral("Plain"))->valueInterface(), nullptr);
    }
}
