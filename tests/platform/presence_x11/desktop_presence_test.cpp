#include <gtest/gtest.h>

#include "platform/linux/desktop_presence.h"
#include "platform/linux/x11_display.h"
#include "support/test_support.h"

#include <QProcess>
#include <QTemporaryFile>
#include <QThread>
#include <fcntl.h>
#include <unistd.h>

// Xlib's macros after every C++ header that could meet them.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tovik::platform {
namespace {

// The idle time comes from the X server's screen-saver extension: input through XTest, as
// another program's or the user's, sets it back to nothing.
TEST(DesktopPresence, TheIdleTimeGrowsAndInputResetsIt)
{
    const std::shared_ptr<X11Display> display = X11Display::open();
    if (!display)
        GTEST_SKIP() << "needs the X server of the test run";
    DesktopPresence presence;
    XTestFakeMotionEvent(display->get(), -1, 10, 10, CurrentTime);
    XSync(display->get(), False);
    EXPECT_LT(presence.secondsSinceInput(), 1.0);
    QThread::msleep(1300);
    EXPECT_GE(presence.secondsSinceInput(), 1.0);
    XTestFakeMotionEvent(display->get(), -1, 40, 40, CurrentTime);
    XSync(display->get(), False);
    EXPECT_LT(presence.secondsSinceInput(), 1.0);
    // Without logind's session (the test run has none) the screen counts as unlocked.
    EXPECT_FALSE(presence.screenLocked());
}

// What the calls of `body` print to this process's stderr.
QByteArray stderrOf(const std::function<void()>& body)
{
    QTemporaryFile file;
    if (!file.open())
        return "no file to catch stderr in";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    body();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    file.seek(0);
    return file.readAll();
}

// An X server without the extension (as XWayland is): asked once, never queried, so Xlib
// prints nothing per question, and the user counts as present.
TEST(DesktopPresence, AServerWithoutTheExtensionIsNotQueried)
{
    QProcess server;
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp"), QStringLiteral("-extension"), QStringLiteral("MIT-SCREEN-SAVER"),
                                          QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("320x240x24")});
    if (!server.waitForStarted(3000))
        GTEST_SKIP() << "needs Xvfb";
    ASSERT_TRUE(test::waitUntil([&] { return server.canReadLine(); }, std::chrono::seconds(10))) << "Xvfb gave no display";
    const QByteArray number = server.readLine().trimmed();
    ASSERT_FALSE(number.isEmpty());
    const QByteArray previous = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":" + number);
    const QByteArray printed = stderrOf([] {
        DesktopPresence presence;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(presence.secondsSinceInput(), 0.0);
    });
    qputenv("DISPLAY", previous);
    server.terminate();
    server.waitForFinished(3000);
    EXPECT_EQ(printed.toStdString(), "");
}

} // namespace
} // namespace tovik::platform
