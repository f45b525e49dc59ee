// Tovik as the desktop starts it: from the autostart entry into the tray, handed a
// "tovik:" link by a second launch (as a browser does), and ended by the session's signals.

#include "desktop_session.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace tovik::desktop {
namespace {

class DesktopShell : public testing::Test {
protected:
    static inline std::unique_ptr<QProcess> tovik;

    static QString logText() { return readFile(qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Tovik/tovik.log")); }
    static int logCount(const QString& needle) { return int(logText().count(needle)); }
    static QString program() { return qEnvironmentVariable("TOVIK_EXECUTABLE"); }

    // Starts the tray copy and waits until its start-up has run to the end.
    static bool start()
    {
        const int launched = logCount(QStringLiteral(" launched (build "));
        tovik = std::make_unique<QProcess>();
        tovik->setProcessChannelMode(QProcess::MergedChannels);
        tovik->setStandardOutputFile(workFolder() + QStringLiteral("/tovik-shell.out"), QIODevice::Append);
        tovik->start(program(), trayStart());
        return tovik->waitForStarted(10000)
               && waitFor([&] { return logCount(QStringLiteral(" launched (build ")) > launched; }, 60);
    }

    // Sends the signal and waits for the process to end; its exit status, or -1.
    static int endWith(int signal)
    {
        ::kill(pid_t(tovik->processId()), signal);
        if (!waitFor([] { return tovik->state() == QProcess::NotRunning; }, 30))
            return -1;
        return tovik->exitStatus() == QProcess::NormalExit ? tovik->exitCode() : -1;
    }

    void SetUp() override
    {
        if (workFolder().isEmpty())
            GTEST_SKIP() << "run through run_desktop.sh";
    }

    void TearDown() override
    {
        if (tovik && tovik->state() != QProcess::NotRunning) {
            tovik->kill();
            tovik->waitForFinished(5000);
        }
    }
};

TEST_F(DesktopShell, StartsInTheTrayTakesALinkFromASecondLaunchAndEndsOnSigterm)
{
    ASSERT_TRUE(start()) << "Tovik did not finish its start-up";
    // Started at login: no window of its own opens; the first run wrote the autostart entry.
    X11 x;
    pause(1.0);
    EXPECT_FALSE(x.windowOf(tovik->processId()).has_value());
    const QString autostart = readFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/tovik.desktop"));
    EXPECT_TRUE(autostart.contains(QStringLiteral(" --launched-at-login\n"))) << autostart.toStdString();

    // A browser opens the link with a new process: it hands the link over and ends.
    const QString link = QStringLiteral("tovik://desktop-test?from=second");
    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program(), {link});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    EXPECT_TRUE(waitFor([&] { return logCount(QStringLiteral("Unknown link: ") + link) == 1; }, 20)) << "the link did not reach the running copy";
    EXPECT_EQ(tovik->state(), QProcess::Running);
    // The second launch asked for no window either.
    EXPECT_FALSE(x.windowOf(tovik->processId()).has_value());

    const int quits = logCount(QStringLiteral("Quitting"));
    EXPECT_EQ(endWith(SIGTERM), 0);
    EXPECT_EQ(logCount(QStringLiteral("Quitting")), quits + 1);
}

TEST_F(DesktopShell, SigintTakesTheSameQuitPath)
{
    ASSERT_TRUE(start()) << "Tovik did not finish its start-up";
    const int quits = logCount(QStringLiteral("Quitting"));
    EXPECT_EQ(endWith(SIGINT), 0);
    EXPECT_EQ(logCount(QStringLiteral("Quitting")), quits + 1);
}

TEST_F(DesktopShell, AnUnknownSwitchIsAClearErrorAndStartsNothing)
{
    QProcess wrong;
    wrong.start(program(), {QStringLiteral("--secton"), QStringLiteral("history")});
    ASSERT_TRUE(wrong.waitForFinished(30000));
    EXPECT_EQ(wrong.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(wrong.exitCode(), 2);
    EXPECT_EQ(QString::fromUtf8(wrong.readAllStandardError()).trimmed(),
              QStringLiteral("tovik: unknown switch \"--secton\" (the README lists the switches)"));
}

} // namespace
} // namespace tovik::desktop
