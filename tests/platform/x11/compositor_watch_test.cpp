// A compositing manager announces itself by owning the screen's _NET_WM_CM_S<n> selection.
// Here a second process plays one, on the run's X server, which runs none of its own.
#include "platform/linux/compositor_watch.h"
#include "platform/linux/x11_display.h"
#include "platform/screens/screens.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Xlib's macros after every C++ header that could meet them.
#include <X11/Xlib.h>

namespace tovik::platform {
namespace {

constexpr const char* compositorVariable = "TOVIK_COMPOSITOR_HELPER";

void reply(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The stand-in compositor: owns the selection, then on a line of stdin gives it up ("release"),
// destroys the window that owns it ("destroy"), or ends ("quit", or stdin closed).
TEST(CompositorHelper, Run)
{
    if (qEnvironmentVariableIsEmpty(compositorVariable))
        GTEST_SKIP() << "runs only as the helper process";
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        std::_Exit(2);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(d));
    const Atom selection = XInternAtom(d, name.constData(), False);
    const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, selection, window, CurrentTime);
    XSync(d, False);
    if (XGetSelectionOwner(d, selection) != window)
        std::_Exit(3);
    reply("owned");
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        if (std::strncmp(line, "release", 7) == 0)
            XSetSelectionOwner(d, selection, None, CurrentTime);
        else if (std::strncmp(line, "destroy", 7) == 0)
            XDestroyWindow(d, window);
        else
            break;
        XSync(d, False);
        reply("done");
    }
    // Ends without closing the connection, as a compositor that crashes does.
    std::_Exit(0);
}

class StandInCompositor {
public:
    bool start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(compositorVariable), QStringLiteral("1"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CompositorHelper.Run")});
        return m_process.waitForStarted(5000) && answered("owned");
    }
    // Gives the selection up the way named; true once the server has done it.
    bool go(const QByteArray& way)
    {
        m_process.write(way + '\n');
        m_process.waitForBytesWritten(1000);
        if (way == "quit")
            return m_process.waitForFinished(5000);
        return answered("done");
    }
    ~StandInCompositor()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

private:
    // Until the line comes (the test framework's own lines come first).
    bool answered(const QByteArray& line)
    {
        for (;;) {
            while (!m_process.canReadLine())
                if (!m_process.waitForReadyRead(5000))
                    return false;
            if (m_process.readLine().trimmed() == line)
                return true;
        }
    }
    QProcess m_process;
};

// The watch hears the compositor come, and go in each of the three ways a selection is lost,
// as the event loop turns; asking it sends the server nothing. The platform's own answer
// (what the panels are cut by) follows too.
TEST(CompositorWatch, SeesACompositorComeAndGoWithoutAskingTheServer)
{
    const std::shared_ptr<X11Display> display = X11Display::open();
    if (!display || QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs the X server of the test run";
    const auto watch = CompositorWatch::start(display);
    ASSERT_TRUE(watch);
    ASSERT_FALSE(watch->composites()) << "the test's X server runs no compositor";
    ASSERT_FALSE(Screens::system().compositing());
    Display* d = display->get();
    const unsigned long next = NextRequest(d);
    const auto heard = [&](bool composites) {
        return test::waitUntil(
            [&] { return watch->composites() == composites && Screens::system().compositing() == composites; },
            std::chrono::seconds(5));
    };
    for (const QByteArray way : {"release", "destroy", "quit"}) {
        StandInCompositor compositor;
        ASSERT_TRUE(compositor.start()) << way.constData();
        EXPECT_TRUE(heard(true)) << "come, before " << way.constData();
        ASSERT_TRUE(compositor.go(way)) << way.constData();
        EXPECT_TRUE(heard(false)) << "gone by " << way.constData();
    }
    EXPECT_EQ(NextRequest(d), next) << "requests sent to the server while asking and hearing";
}

} // namespace
} // namespace tovik::platform
