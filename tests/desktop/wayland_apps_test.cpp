// The Wayland test desktop itself, before any dictation: keys from the test's virtual
// keyboard reach a native GTK editor, foot and an XWayland xterm through the compositor,
// editing keys and the paste chord act in GTK (they do not with a made-up keymap), and the
// clipboard set by one client is read by another and pasted by the applications.

#include "wayland_desktop.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace tovik::desktop {
namespace {

class WaylandApplications : public testing::Test {
protected:
    void SetUp() override
    {
        if (!waylandApps().error.isEmpty())
            FAIL() << "the desktop did not start: " << waylandApps().error.toStdString();
    }
    static VirtualKeyboard& keyboard() { return *waylandApps().keyboard; }
};

TEST_F(WaylandApplications, KeysTypeEditAndPasteInTheGtkEditor)
{
    ASSERT_TRUE(focusWindow(waylandApps().editor->pid())) << "the compositor did not focus the editor";
    const QString before = editorText().value_or(QString());
    const auto reads = [&](const QString& added) { return waitFor([&] { return editorText() == before + added; }, 10); };

    ASSERT_TRUE(keyboard().type(QStringLiteral("Hello, Wayland!")));
    EXPECT_TRUE(reads(QStringLiteral("Hello, Wayland!"))) << editorText().value_or(QStringLiteral("(unreadable)")).toStdString();
    for (int i = 0; i < 8; ++i) // back to "Hello, "
        keyboard().chord({}, KEY_BACKSPACE);
    keyboard().type(QStringLiteral("there\n"));
    EXPECT_TRUE(reads(QStringLiteral("Hello, there\n"))) << editorText().value_or(QString()).toStdString();

    ASSERT_TRUE(copyToClipboard(QStringLiteral("copied by another client")));
    keyboard().chord({KEY_LEFTCTRL}, KEY_V);
    EXPECT_TRUE(reads(QStringLiteral("Hello, there\ncopied by another client")))
        << editorText().value_or(QString()).toStdString();
    EXPECT_EQ(focusedPid(), waylandApps().editor->pid());
}

TEST_F(WaylandApplications, KeysReachTheTerminalsNativeAndXWayland)
{
    const struct {
        const char* name;
        qint64 pid;
        QString file;
    } terminals[]{{"foot", waylandApps().foot->pid(), footFile()}, {"xterm", waylandApps().xterm->pid(), xtermFile()}};
    for (const auto& terminal : terminals) {
        SCOPED_TRACE(terminal.name);
        ASSERT_TRUE(focusWindow(terminal.pid)) << "the compositor did not focus the terminal";
        const QString line = QStringLiteral("typed into %1: A-Z ok\n").arg(QLatin1String(terminal.name));
        ASSERT_TRUE(keyboard().type(line));
        EXPECT_TRUE(waitFor([&] { return readFile(terminal.file).endsWith(line); }, 10)) << readFile(terminal.file).toStdString();
    }
}

TEST_F(WaylandApplications, FootPastesTheClipboardAnotherClientSet)
{
    const QString text = QStringLiteral("clipboard for foot: ünïcode ✓");
    ASSERT_TRUE(copyToClipboard(text)) << "wl-paste did not read back what wl-copy set";
    ASSERT_TRUE(focusWindow(waylandApps().foot->pid()));
    keyboard().chord({KEY_LEFTCTRL, KEY_LEFTSHIFT}, KEY_V);
    EXPECT_TRUE(waitFor([&] { return readFile(footFile()).endsWith(text); }, 10)) << readFile(footFile()).toStdString();
    EXPECT_EQ(clipboardText(), text) << "pasting changed the clipboard";
}

// What the dictation checks rely on: a press and a release of a lone Right Super from the
// test's keyboard each fire the compositor's binding, once, as a user's key would.
TEST_F(WaylandApplications, TheTriggerKeyFiresTheCompositorsPressAndReleaseBindings)
{
    SwayBindingEvents events;
    ASSERT_TRUE(events.isSubscribed()) << "no subscription to the compositor's binding events";
    ASSERT_TRUE(swayCommand(QStringLiteral("bindsym --no-repeat Super_R nop test-down; bindsym --release Super_R nop test-up")));
    ASSERT_TRUE(focusWindow(waylandApps().editor->pid()));
    QStringList seen;
    const auto fired = [&](const QString& command) {
        return waitFor([&] { return (seen += events.fired()).contains(command); }, 5);
    };
    keyboard().key(KEY_RIGHTMETA, true);
    EXPECT_TRUE(fired(QStringLiteral("nop test-down"))) << seen.join(QLatin1Char(',')).toStdString();
    keyboard().key(KEY_RIGHTMETA, false);
    EXPECT_TRUE(fired(QStringLiteral("nop test-up"))) << seen.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("nop test-down"), QStringLiteral("nop test-up")}));
    EXPECT_TRUE(swayCommand(QStringLiteral("unbindsym Super_R; unbindsym --release Super_R")));
}

} // namespace
} // namespace tovik::desktop
