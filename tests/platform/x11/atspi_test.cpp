#include "platform/accessibility/ax.h"
#include "platform/accessibility/ax_names.h"
#include "platform/linux/atspi_accessibility.h"
#include "support/x11_helper_app.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace tovik::platform {
namespace {

namespace N = AXNames;
using test::waitUntil;

TOVIK_X11_HELPER_TEST(AccessibleHelper)

// The helper's field through AT-SPI, on the private accessibility bus of the test run.
class AtSpi : public testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs the X server and the session bus of the test run";
        if (!accessibility.isTrusted())
            GTEST_SKIP() << "no accessibility bus";
        ASSERT_TRUE(helper.start(QStringLiteral("AccessibleHelper.Run"),
                                 {{QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1")}}));
    }

    AXElementRef field()
    {
        AXElementRef found;
        waitUntil([&] {
            found = accessibility.focusedElement();
            return found && AX::attribute<QString>(found, N::role) == N::textField;
        });
        return found;
    }

    AtspiAccessibility accessibility;
    test::X11Helper helper;
};

TEST_F(AtSpi, TheFocusedFieldItsTextAndItsSelectionInUtf16Units)
{
    helper.send("set " + QStringLiteral("héllo 😀 world").toUtf8().toBase64());
    const AXElementRef element = field();
    ASSERT_TRUE(element);
    ASSERT_TRUE(waitUntil([&] { return AX::attribute<QString>(element, N::value) == QStringLiteral("héllo 😀 world"); }));
    EXPECT_EQ(AX::attribute<qint64>(element, N::numberOfCharacters), 14) << "UTF-16 units: the emoji counts two";
    EXPECT_EQ(AX::selectedRange(element), (TextRange{0, 14}));
    EXPECT_EQ(AX::attribute<QString>(element, N::selectedText), QStringLiteral("héllo 😀 world"));
    EXPECT_TRUE(AX::isSettable(element, N::selectedTextRange));
    EXPECT_EQ(AX::attribute<bool>(element, N::editable), true);

    ASSERT_TRUE(element->setAttribute(N::selectedTextRange, AXValue(TextRange{9, 5})));
    EXPECT_TRUE(waitUntil([&] { return AX::selectedRange(element) == TextRange{9, 5}; }));
    EXPECT_EQ(AX::attribute<QString>(element, N::selectedText), QStringLiteral("world"));
    const auto part = element->parameterizedAttribute(N::stringForRange, AXValue(TextRange{6, 2}));
    ASSERT_TRUE(part);
    EXPECT_EQ(std::get<QString>(*part), QStringLiteral("😀"));
    EXPECT_TRUE(element->equals(*accessibility.focusedElement()));
}

TEST_F(AtSpi, AHungApplicationGivesNoAnswersInsteadOfHangingAndIsReadAgainOnceItAnswers)
{
    const AXElementRef element = field();
    ASSERT_TRUE(element);
    ASSERT_EQ(::kill(helper.pid(), SIGSTOP), 0);
    QElapsedTimer timer;
    timer.start();
    int answered = 0;
    for (int i = 0; i < 5; ++i)
        answered += AX::attribute<QString>(element, N::value).has_value() ? 1 : 0;
    const qint64 spent = timer.elapsed();
    ::kill(helper.pid(), SIGCONT);
    EXPECT_EQ(answered, 0);
    // The first read waits its budget (0.5 s); the ones behind it get no answer at once
    // while the hung call is still on the thread. Five full waits would be 2.5 s.
    EXPECT_LT(spent, 2500);
    EXPECT_TRUE(waitUntil([&] { return AX::attribute<QString>(element, N::value).has_value(); }, std::chrono::seconds(20)));
}

TEST_F(AtSpi, TheApplicationItsWindowAndItsFocus)
{
    ASSERT_TRUE(field());
    const AXElementRef app = accessibility.applicationElement(helper.pid());
    ASSERT_TRUE(app);
    // Each read is bounded; on a loaded machine one may come back empty, so wait for an answer.
    std::optional<AXElementRef> window;
    ASSERT_TRUE(waitUntil([&] { return bool(window = AX::attribute<AXElementRef>(app, N::focusedWindow)); },
                          std::chrono::seconds(20)));
    EXPECT_TRUE(waitUntil([&] { return AX::attribute<QString>(*window, N::role) == N::window; }));
    EXPECT_TRUE(waitUntil([&] { return AX::attribute<QString>(*window, N::title) == QStringLiteral("Tovik helper"); }));
    EXPECT_TRUE(waitUntil([&] { return AX::frame(*window).has_value(); }));
    std::optional<AXElementRef> focused;
    ASSERT_TRUE(waitUntil([&] { return bool(focused = AX::attribute<AXElementRef>(app, N::focusedUIElement)); },
                          std::chrono::seconds(20)));
    EXPECT_TRUE(waitUntil([&] { return AX::attribute<QString>(*focused, N::role) == N::textField; }));
    EXPECT_FALSE(accessibility.applicationElement(qint32(QCoreApplication::applicationPid())))
        << "this process is never asked";
}

TEST_F(AtSpi, APasswordFieldGivesNoText)
{
    helper.send("set " + QByteArrayLiteral("hunter2").toBase64());
    helper.send("password");
    ASSERT_TRUE(helper.waitFor("hidden"));
    AXElementRef element;
    ASSERT_TRUE(waitUntil([&] {
        element = accessibility.focusedElement();
        return element && AX::attribute<QString>(element, N::subrole) == N::secureTextField;
    }));
    EXPECT_EQ(AX::attribute<QString>(element, N::value), std::nullopt);
    EXPECT_EQ(AX::attribute<QString>(element, N::selectedText), std::nullopt);
    EXPECT_FALSE(element->parameterizedAttribute(N::stringForRange, AXValue(TextRange{0, 2})));
}

} // namespace
} // namespace tovik::platform
