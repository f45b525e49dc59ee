// Tovik as the desktop starts it: from the autostart entry into the tray of a panel (a
// StatusNotifierWatcher on the session bus), its menu used over D-Bus as the panel does,
// handed a "tovik:" link by a second launch (as a browser does), and ended by the menu's
// Quit or the session's signals.

#include "desktop_session.h"
#include "fake_status_watcher.h"
#include "core/keys/key_store.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace tovik::desktop {
namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// The panel's side of the tray: calls over its own connection that keep the event loop
// turning while the program answers.
class Panel {
public:
    Panel()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tovik-shell-test-panel")))
    {
    }
    ~Panel() { QDBusConnection::disconnectFromBus(QStringLiteral("tovik-shell-test-panel")); }

    QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = m_bus.asyncCall(message, 10000);
        waitFor([&] { return pending.isFinished(); }, 15);
        return pending.reply();
    }

    // The menu's top-level rows: label and id, after the menu was told it is about to open.
    QList<std::pair<QString, int>> rows(const QString& service, const QString& menuPath)
    {
        call(service, menuPath, menuInterface, QStringLiteral("AboutToShow"), {0});
        const QDBusMessage reply = call(service, menuPath, menuInterface, QStringLiteral("GetLayout"), {0, 1, QStringList()});
        QList<std::pair<QString, int>> out;
        if (reply.arguments().size() != 2)
            return out;
        const QDBusArgument root = reply.arguments().at(1).value<QDBusArgument>();
        int id = 0;
        QVariantMap properties;
        root.beginStructure();
        root >> id >> properties;
        root.beginArray();
        while (!root.atEnd()) {
            QDBusVariant child;
            root >> child;
            const QDBusArgument node = child.variant().value<QDBusArgument>();
            int childId = 0;
            QVariantMap childProperties;
            node.beginStructure();
            node >> childId >> childProperties;
            node.endStructure();
            out.append({childProperties.value(QStringLiteral("label")).toString(), childId});
        }
        root.endArray();
        root.endStructure();
        return out;
    }

    void click(const QString& service, const QString& menuPath, int id)
    {
        call(service, menuPath, menuInterface, QStringLiteral("Event"),
             {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    }

private:
    QDBusConnection m_bus;
};

class DesktopShell : public testing::Test {
protected:
    static inline std::unique_ptr<QProcess> tovik;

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
    // A panel with a tray: without one the main window opens at start.
    FakeStatusWatcher watcher;
    ASSERT_TRUE(watcher.isRunning());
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

// A launcher's `tovik --show-window` while the tray copy runs: the running copy's window opens
// and the second launch ends, handing over before any start-up of its own.
TEST_F(DesktopShell, ASecondLaunchByHandOpensTheRunningCopysWindow)
{
    FakeStatusWatcher watcher;
    ASSERT_TRUE(watcher.isRunning());
    ASSERT_TRUE(start()) << "Tovik did not finish its start-up";
    X11 x;
    EXPECT_FALSE(x.windowOf(tovik->processId()).has_value());
    const int launched = logCount(QStringLiteral(" launched (build "));

    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program(), {QStringLiteral("--show-window")});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    EXPECT_TRUE(waitFor([&] { return x.windowOf(tovik->processId()).has_value(); }, 30)) << "no main window opened";
    EXPECT_EQ(logCount(QStringLiteral(" launched (build ")), launched) << "the second launch ran a start-up";
    EXPECT_EQ(tovik->state(), QProcess::Running);
    EXPECT_EQ(endWith(SIGTERM), 0);
}

TEST_F(DesktopShell, TheTrayItemsMenuOpensTheMainWindowAndQuits)
{
    // The panel is there before the program starts, as at login.
    FakeStatusWatcher watcher;
    ASSERT_TRUE(watcher.isRunning());
    ASSERT_TRUE(start()) << "Tovik did not finish its start-up";
    ASSERT_TRUE(waitFor([&] { return !watcher.items().isEmpty(); }, 30)) << "no tray item registered";
    const QString entry = watcher.items().first();
    const QString service = entry.left(entry.indexOf(u'/'));
    const QString path = entry.mid(entry.indexOf(u'/'));

    Panel panel;
    const QDBusMessage reply = panel.call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                          QStringLiteral("Get"), {itemInterface, QStringLiteral("Menu")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QString menuPath = reply.arguments().first().value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    ASSERT_FALSE(menuPath.isEmpty());
    const auto idOf = [&](const QString& label) {
        for (const auto& [text, id] : panel.rows(service, menuPath))
            if (text == label)
                return id;
        return -1;
    };

    X11 x;
    EXPECT_FALSE(x.windowOf(tovik->processId()).has_value());
    const int open = idOf(QStringLiteral("Open Tovik…"));
    ASSERT_GE(open, 0);
    panel.click(service, menuPath, open);
    EXPECT_TRUE(waitFor([&] { return x.windowOf(tovik->processId()).has_value(); }, 30)) << "no main window opened";

    const int quit = idOf(QStringLiteral("Quit Tovik"));
    ASSERT_GE(quit, 0);
    const int quits = logCount(QStringLiteral("Quitting"));
    panel.click(service, menuPath, quit);
    ASSERT_TRUE(waitFor([] { return tovik->state() == QProcess::NotRunning; }, 30));
    EXPECT_EQ(tovik->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tovik->exitCode(), 0);
    EXPECT_EQ(logCount(QStringLiteral("Quitting")), quits + 1);
}

// With an OpenAI key stored, "Record Eval Clips…" opens the 560-point recording window.
TEST_F(DesktopShell, TheTrayMenuOpensTheTestRecordingWindow)
{
    FakeStatusWatcher watcher;
    ASSERT_TRUE(watcher.isRunning());
    ASSERT_TRUE(KeyStore::set(QStringLiteral("sk-desktop-test-0123456789"), APIService::openai));
    ASSERT_TRUE(start()) << "Tovik did not finish its start-up";
    ASSERT_TRUE(waitFor([&] { return !watcher.items().isEmpty(); }, 30)) << "no tray item registered";
    const QString entry = watcher.items().first();
    const QString service = entry.left(entry.indexOf(u'/'));
    const QString path = entry.mid(entry.indexOf(u'/'));
    Panel panel;
    const QDBusMessage reply = panel.call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                          QStringLiteral("Get"), {itemInterface, QStringLiteral("Menu")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QString menuPath = reply.arguments().first().value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    int record = -1;
    for (const auto& [text, id] : panel.rows(service, menuPath))
        if (text == QStringLiteral("Record Eval Clips…"))
            record = id;
    ASSERT_GE(record, 0) << "no \"Record Eval Clips…\" with a key stored";

    X11 x;
    panel.click(service, menuPath, record);
    EXPECT_TRUE(waitFor([&] { return x.shownWindow(tovik->processId(), 560).has_value(); }, 30)) << "no recording window";
    KeyStore::set(std::nullopt, APIService::openai);
    EXPECT_EQ(endWith(SIGTERM), 0);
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
              QStringLiteral("tovik: unknown switch \"--secton\" (tovik --help lists the switches)"));
}

} // namespace
} // namespace tovik::desktop
