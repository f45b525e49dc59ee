#include "app/shell/app_links.h"
#include "app/settings/launch_at_login.h"
#include "app/onboarding/permissions_model.h"
#include "app/shell/start_window.h"
#include "app/shell/termination_signals.h"
#include "app/shell/window_keeper.h"
#include "core/log/log.h"
#include "ui/view/view.h"
#include "ui/host/panels.h"

#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>

namespace tovik {
namespace {

TEST(AppLinks, OnlyTheProgramsSchemeReachesTheHandlerInOrder)
{
    QStringList handled;
    routeLinks({QStringLiteral("tovik://invite?c=AB12"), QStringLiteral("TOVIK://invite?c=ZZ"),
                QStringLiteral("https://example.com/tovik"), QStringLiteral("tovik://auth-callback#access_token=x"),
                QStringLiteral("tovikx://invite")},
               [&](const QUrl& url) { handled.append(url.toString()); });
    EXPECT_EQ(handled, (QStringList{QStringLiteral("tovik://invite?c=AB12"), QStringLiteral("tovik://auth-callback#access_token=x")}));
}

TEST(AppLinks, AnInviteIsConfirmedFirst)
{
    // Signed out, the code is kept and claimed right after the next sign-in: asked all the same.
    EXPECT_TRUE(needsConfirmation(QUrl(QStringLiteral("tovik://invite?c=AB12CD34"))));
    EXPECT_FALSE(needsConfirmation(QUrl(QStringLiteral("tovik://auth-callback#access_token=x"))));
}

TEST(StartWindow, FirstMatchWins)
{
    struct Case {
        const char* name;
        StartFacts facts;
        StartWindow expected;
    };
    StartFacts ready;
    ready.didOnboard = true;
    ready.accessibilityTrusted = true;
    auto with = [&](auto change) {
        StartFacts f = ready;
        change(f);
        return f;
    };
    const std::vector<Case> cases{
        {"preview beats everything", with([](StartFacts& f) { f.onboardingSwitch = true; f.section = true; }), StartWindow::onboardingPreview},
        {"first run", with([](StartFacts& f) { f.didOnboard = false; f.launchedAtLogin = true; }), StartWindow::onboardingFirstRun},
        {"accessibility revoked", with([](StartFacts& f) { f.accessibilityTrusted = false; f.section = true; }), StartWindow::onboardingPermissions},
        {"microphone refused", with([](StartFacts& f) { f.microphoneRefused = true; }), StartWindow::onboardingPermissions},
        {"section", with([](StartFacts& f) { f.section = true; f.afterUpdate = true; }), StartWindow::section},
        {"after update", with([](StartFacts& f) { f.afterUpdate = true; }), StartWindow::afterUpdate},
        {"by hand", ready, StartWindow::main},
        {"at login", with([](StartFacts& f) { f.launchedAtLogin = true; }), StartWindow::none},
        {"at login without a tray", with([](StartFacts& f) { f.launchedAtLogin = true; f.inTray = false; }), StartWindow::main},
        {"qa without a tray", with([](StartFacts& f) { f.qa = true; f.inTray = false; }), StartWindow::none},
        {"qa", with([](StartFacts& f) { f.qa = true; }), StartWindow::none},
        {"a window is open", with([](StartFacts& f) { f.anyWindowOpen = true; }), StartWindow::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseStartWindow(c.facts), c.expected) << c.name;
}

TEST(StartWindow, NoSoundServerIsNoRefusal)
{
    // The sound server down lists no input: a restart after onboarding still opens the main window.
    const test::EnvGuard server("PULSE_SERVER", QByteArray("unix:/nonexistent/tovik-no-sound-server"));
    const Permissions::Status mic = Permissions::Readings::desktop().microphone();
    EXPECT_NE(mic, Permissions::Status::denied);
    StartFacts facts;
    facts.didOnboard = true;
    facts.accessibilityTrusted = true;
    facts.microphoneRefused = mic == Permissions::Status::denied;
    EXPECT_EQ(chooseStartWindow(facts), StartWindow::main);
}

TEST(LaunchAtLogin, WritesAnEntryWithItsOwnSwitchAndRemovesIt)
{
    test::isolateUserFolders();
    const QString path = LaunchAtLogin::entryPath();
    EXPECT_TRUE(path.startsWith(test::testHome()));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/autostart/tovik.desktop")));
    ASSERT_TRUE(LaunchAtLogin::set(true));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral(" --launched-at-login\n")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    file.close();
    ASSERT_TRUE(LaunchAtLogin::set(false));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(LaunchAtLogin::set(false)); // nothing to remove is no failure

    // A program path with the entry format's special characters stays one argument.
    const QString exec = LaunchAtLogin::entryText(QStringLiteral("/opt/a \"b\" $c%d/tovik")).section(u'\n', 4, 4);
    EXPECT_EQ(exec, QStringLiteral("Exec=\"/opt/a \\\\\"b\\\\\" \\\\$c%%d/tovik\" --launched-at-login"));

    EXPECT_TRUE(LaunchAtLogin::launchedAtLogin(true, 5000));
    EXPECT_TRUE(LaunchAtLogin::launchedAtLogin(false, 179)); // a launch by hand right after boot counts
    EXPECT_FALSE(LaunchAtLogin::launchedAtLogin(false, 180));
    EXPECT_GT(LaunchAtLogin::systemUptime(), 0);
}

TEST(LaunchAtLogin, AFailureIsLoggedAndReported)
{
    test::isolateUserFolders();
    // The autostart folder's place is taken by a file.
    const QString folder = QFileInfo(LaunchAtLogin::entryPath()).absolutePath();
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(LaunchAtLogin::set(true));
    Log::flush();
    QFile log(Log::fileURL());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Launch at login: ")));
}

TEST(TerminationSignals, SigtermAndSigintReachTheQuitPathOnTheMainThread)
{
    QList<int> received;
    {
        TerminationSignals watch([&](int signal) { received.append(signal); });
        ASSERT_TRUE(watch.isInstalled());
        std::raise(SIGTERM);
        std::raise(SIGINT);
        EXPECT_TRUE(received.isEmpty()); // nothing runs inside the handler
        EXPECT_TRUE(test::waitUntil([&] { return received.size() == 2; }));
    }
    EXPECT_EQ(received, (QList<int>{SIGTERM, SIGINT}));
}

TEST(WindowKeeper, OneWindowPerKeyAndItsCloseHandlerRunsOnce)
{
    test::isolateUserFolders();
    WindowKeeper keeper;
    QWidget first;
    QWidget second;
    int closes = 0;
    const WindowKeeper::Look look{QStringLiteral("Tovik"), true, QSize(1440, 900), QSize(400, 300), QStringLiteral("TestFrame")};
    EXPECT_TRUE(keeper.show(QStringLiteral("main"), &first, look, [&] { ++closes; }));
    EXPECT_EQ(first.windowTitle(), QStringLiteral("Tovik"));
    EXPECT_TRUE(first.isVisible());
    // Open already: only brought forward; the other widget is not used.
    EXPECT_FALSE(keeper.show(QStringLiteral("main"), &second, look));
    EXPECT_FALSE(second.isVisible());
    EXPECT_EQ(keeper.window(QStringLiteral("main")), &first);

    first.resize(500, 400);
    first.close();
    EXPECT_FALSE(keeper.isOpen(QStringLiteral("main")));
    EXPECT_TRUE(keeper.isEmpty());
    EXPECT_EQ(closes, 1);
    keeper.close(QStringLiteral("main")); // closed already: nothing runs twice
    EXPECT_EQ(closes, 1);

    // Reopened, it takes the saved frame.
    EXPECT_TRUE(keeper.show(QStringLiteral("main"), &first, look));
    EXPECT_EQ(first.size(), QSize(500, 400));
    keeper.close(QStringLiteral("main"));
    EXPECT_EQ(closes, 1); // no handler was given the second time
}

TEST(WindowKeeper, TheFirstFrameFitsTheScreenAndIsCentred)
{
    EXPECT_EQ(WindowKeeper::firstFrame(QSize(1440, 900), QRect(0, 0, 1920, 1080)), QRect(240, 90, 1440, 900));
    // A small screen keeps a margin round the window, as far as its minimum allows.
    EXPECT_EQ(WindowKeeper::firstFrame(QSize(1440, 900), QRect(0, 20, 1280, 800)), QRect(64, 60, 1152, 720));
    EXPECT_EQ(WindowKeeper::firstFrame(QSize(1440, 900), QRect(0, 20, 1280, 800), QSize(1040, 760)), QRect(64, 40, 1152, 760));
    EXPECT_EQ(WindowKeeper::firstFrame(QSize(1440, 900), QRect(0, 20, 1024, 700), QSize(1040, 700)), QRect(0, 20, 1024, 700));
}

// Once framed, the whole window, title bar and all, lies in the free area (panels kept
// clear): at 1280 x 800 with a 30-point panel a 1280 x 770 inside under a 20-point title bar
// loses 20 points of height, and is pulled up under the panel; never below its minimum.
TEST(WindowKeeper, AFramedWindowIsPulledIntoTheFreeArea)
{
    struct Case {
        const char* name;
        QRect frame, inside, available;
        QSize minimum;
        QRect fitted;
    };
    const Case cases[] = {
        {"fits already", QRect(240, 70, 1440, 920), QRect(240, 90, 1440, 900), QRect(0, 0, 1920, 1080), {}, QRect(240, 90, 1440, 900)},
        {"the title bar pushed it down", QRect(0, 50, 1280, 790), QRect(0, 70, 1280, 770), QRect(0, 30, 1280, 770), QSize(940, 640),
         QRect(0, 50, 1280, 750)},
        {"borders too", QRect(-2, 20, 1444, 904), QRect(0, 40, 1440, 880), QRect(0, 0, 1440, 900), QSize(940, 640),
         QRect(2, 20, 1436, 876)},
        {"off to the right", QRect(900, 100, 1060, 720), QRect(910, 110, 1040, 700), QRect(0, 0, 1440, 900), QSize(1040, 700),
         QRect(390, 110, 1040, 700)},
        {"the minimum holds", QRect(0, 0, 1040, 730), QRect(0, 30, 1040, 700), QRect(0, 0, 1280, 800), QSize(1040, 700),
         QRect(0, 30, 1040, 700)},
        {"a screen below the minimum", QRect(0, 0, 1040, 730), QRect(0, 30, 1040, 700), QRect(0, 0, 1024, 600), QSize(1040, 700),
         QRect(0, 30, 1024, 570)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowKeeper::fittedInside(c.frame, c.inside, c.available, c.minimum), c.fitted) << c.name;
}

// A screen smaller than a window's smallest size (the offscreen one is 800 x 600): the window,
// resizable or of a fixed size, stands inside the free area and its view keeps the smallest
// size, scrolling in it; a window whose minimum fits has no scroll area at all.
TEST(WindowKeeper, BelowItsMinimumAWindowFitsTheScreenAndItsViewScrolls)
{
    test::isolateUserFolders();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_FALSE(available.isEmpty());
    struct Case {
        const char* name;
        QSize minimum;
        bool resizable;
        bool scrolls;
        bool downOnly; // short in height alone: the window is widened by the bar, no sideways scroll
    };
    const Case cases[] = {
        {"larger than the screen", available.size() + QSize(240, 100), true, true, false},
        {"larger, of a fixed size", available.size() + QSize(240, 100), false, true, false},
        {"taller only", QSize(available.width() / 2, available.height() + 100), true, true, true},
        {"taller by a little, of a fixed size", QSize(available.width() - 100, available.height() + 1), false, true, true},
        {"fits", available.size() - QSize(200, 200), true, false, false},
    };
    for (const Case& c : cases) {
        WindowKeeper keeper;
        ui::HostWindow window(QStringLiteral("Tovik"), [] { return ui::ColorView(ui::Color::rgb(20, 24, 28)); });
        ASSERT_TRUE(keeper.show(QStringLiteral("main"), &window,
                                {QStringLiteral("Tovik"), c.resizable, c.minimum + QSize(400, 200), c.minimum, std::nullopt}))
            << c.name;
        QCoreApplication::processEvents();
        // Once framed (the offscreen frame has borders too), the whole frame is pulled in.
        EXPECT_TRUE(test::waitUntil([&] { return available.contains(window.frameGeometry()); })) << c.name;
        EXPECT_EQ(window.scrolls(), c.scrolls) << c.name;
        const auto* area = window.findChild<QScrollArea*>();
        const int bar = c.downOnly && area ? area->verticalScrollBar()->sizeHint().width() : 0;
        // A fixed-size window's minimum is its size, at least what its view needs.
        const QSize needed = (c.minimum + QSize(bar, 0)).boundedTo(available.size());
        if (c.resizable)
            EXPECT_EQ(window.minimumSize(), needed.boundedTo(window.size())) << c.name;
        else
            EXPECT_EQ(window.minimumSize(), window.size().expandedTo(needed.boundedTo(window.size()))) << c.name;
        if (c.scrolls) {
            // The view is laid out at its smallest size; the part past the window scrolls.
            EXPECT_TRUE(test::waitUntil([&] { return window.host().size().expandedTo(c.minimum) == window.host().size(); })) << c.name;
            ASSERT_NE(area, nullptr) << c.name;
            EXPECT_GT(area->verticalScrollBar()->maximum(), 0) << c.name;
            if (c.downOnly) {
                EXPECT_TRUE(test::waitUntil([&] { return window.host().width() >= c.minimum.width(); })) << c.name;
                EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << c.name;
            }
        }
        keeper.close(QStringLiteral("main"));
    }
}

} // namespace
} // namespace tovik
