#include "app/insertion/inserter.h"
#include "app/insertion/screen_reader.h"
#include "app/insertion/waiter.h"
#include "app/probe/screen_probe.h"
#include "core/concurrency/clock.h"
#include "platform/clipboard/in_memory_clipboard.h"
#include "platform/fake/fake_keyboard.h"
#include "platform/linux/atspi_accessibility.h"
#include "platform/linux/ewmh_workspace.h"
#include "platform/linux/x11_display.h"
#include "support/x11_helper_app.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

TOVIK_X11_HELPER_TEST(ReadingHelper)

// The inspection and the screen reader over AT-SPI, against the helper's window.
class AccessibilityReading : public testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs the X server and the session bus of the test run";
        if (!accessibility.isTrusted())
            GTEST_SKIP() << "no accessibility bus";
        ASSERT_TRUE(helper.start(QStringLiteral("ReadingHelper.Run"),
                                 {{QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1")}}));
        helper.send("set " + QByteArrayLiteral("Dear team, the report is ready").toBase64());
        ASSERT_TRUE(waitUntil([&] { return helper.fieldText().startsWith(QStringLiteral("Dear")); }));
    }

    platform::AtspiAccessibility accessibility;
    std::shared_ptr<platform::X11Display> display = platform::X11Display::open();
    platform::EwmhWorkspace workspace{display};
    X11Helper helper;
};

TEST_F(AccessibilityReading, InspectionFindsAnEditableFieldWithItsContext)
{
    platform::InMemoryClipboard clipboard;
    platform::FakeKeyPoster poster;
    platform::FakeKeyboardState keyboard;
    ClockWaiter waiter;
    Inserter inserter(Inserter::Services{clipboard, poster, keyboard, accessibility, workspace, waiter, nullptr});
    inserter.contextAwareness = [] { return true; };
    Inserter::Target target;
    ASSERT_TRUE(waitUntil([&] {
        target = inserter.inspect();
        return target.role == QStringLiteral("AXTextField") && target.context.before;
    }));
    EXPECT_EQ(target.verdict, Inserter::Target::Verdict::editable);
    EXPECT_EQ(target.pid, helper.pid());
    // Everything is selected: nothing before it, nothing after it.
    EXPECT_EQ(target.context.before, QString());
    EXPECT_EQ(target.context.after, QString());
    EXPECT_EQ(inserter.selectedText(target), QStringLiteral("Dear team, the report is ready"));
    EXPECT_EQ(inserter.characterCount(target), 30);
    EXPECT_FALSE(inserter.isTerminal(target));
    EXPECT_FALSE(Inserter::focusMoved(target, inserter.inspect()));
}

TEST_F(AccessibilityReading, TheScreenReaderReadsTheWindowFromAWorkerThread)
{
    ScreenReader::Environment env{accessibility, [] { return Clock::current().uptime(); },
                                  [](double s) { QThread::usleep(static_cast<unsigned long>(s * 1e6)); }};
    std::optional<QString> text;
    ASSERT_TRUE(waitUntil([&] {
        text = ScreenReader::read(env, helper.pid()).await();
        return text && text->contains(QStringLiteral("the report is ready"));
    })) << text.value_or(QStringLiteral("(none)")).toStdString();

    helper.send("password");
    ASSERT_TRUE(helper.waitFor("hidden"));
    const auto reading = ScreenReader::walk(env, helper.pid(), ScreenReader::Options::shipped2026_10());
    ASSERT_TRUE(reading);
    for (const auto& piece : reading->pieces)
        EXPECT_FALSE(piece.text.contains(QStringLiteral("report"))) << "a password field is never read";
}

TEST_F(AccessibilityReading, TheProbeWritesWhatEachVariantSaw)
{
    QTemporaryDir out;
    QStringList printed;
    const ScreenProbe::Environment env{
        accessibility,
        workspace,
        [] { return Clock::current().uptime(); },
        [] { return Clock::current().now(); },
        [](double s) { QThread::usleep(static_cast<unsigned long>(s * 1e6)); },
        [&](const QString& line) { printed.append(line); },
    };
    ASSERT_TRUE(waitUntil([&] { return accessibility.focusedElement() != nullptr; }));
    const int status = ScreenProbe::runFromCommandLine(
        env, {QStringLiteral("tovik"), QStringLiteral("--screen-probe"), QStringLiteral("--delay"), QStringLiteral("0"),
              QStringLiteral("--pid"), QString::number(helper.pid()), QStringLiteral("--out"), out.path(),
              QStringLiteral("--label"), QStringLiteral("helper")});
    ASSERT_EQ(status, 0) << printed.join(u'\n').toStdString();
    QFile file(printed.last());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(doc.value(QStringLiteral("windowTitle")).toString(), QStringLiteral("Tovik helper"));
    const QJsonObject focused = doc.value(QStringLiteral("focused")).toObject();
    EXPECT_EQ(focused.value(QStringLiteral("role")).toString(), QStringLiteral("AXTextField"));
    EXPECT_EQ(focused.value(QStringLiteral("valueWords")).toInt(), 6);
    const QJsonArray variants = doc.value(QStringLiteral("variants")).toArray();
    ASSERT_EQ(variants.size(), 4);
    EXPECT_TRUE(variants[3].toObject().value(QStringLiteral("text")).toString().contains(QStringLiteral("the report is ready")));
}

} // namespace
} // namespace tovik::test
