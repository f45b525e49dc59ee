// On GNOME Shell itself (run_gnome_desktop.sh with TOVIK_GNOME_SHELL=1), whose notification server
// is the one a GNOME user has: where no pill can show, a dictation's state goes to the desktop's
// notifications. Each state is shown in the shell's banner and replaces the one before (a single
// notification of Tovik's at any time), and the last goes once its banner has (a transient one
// is closed, never kept in the shell's list); a listening state that ends with nothing to tell
// (a stray tap) is withdrawn by Tovik itself, and the shell takes it away; the editor in front
// keeps the keyboard all along. The calls are read off the session bus as they pass
// (dbus-monitor); the banner as a screen reader reads the shell.

#include "core/lock/handover_socket.h"
#include "core/lock/single_instance.h"
#include "desktop_editors.h"
#include "fake_status_watcher.h"
#include "portal_desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <ctime>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace tovik::desktop {
namespace {

const QString notifications = QStringLiteral("org.freedesktop.Notifications");

// The user's custom shortcut (`tovik --trigger toggle`) run twice, 50 ms apart by the stamps
// the command sends: the same lines, sent from here, so that a busy machine's slow start of the
// command cannot make the tap a hold.
void tapTheShortcutTwice()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double pressed = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    const QString socket = Handover::socketPath();
    for (const double at : {pressed, pressed + 0.05}) {
        Handover::send(socket, SingleInstance::triggerAtMessage() + u' ' + QString::number(at, 'f', 3));
        Handover::send(socket, SingleInstance::triggerMessage() + QStringLiteral(" toggle"));
    }
}

// The texts the shell shows now (its labels on screen), as a screen reader reads them.
QStringList shellShows()
{
    QStringList shown;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const int apps = desktop ? atspi_accessible_get_child_count(desktop, nullptr) : 0;
    for (int i = 0; i < apps; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (!app)
            continue;
        gchar* name = atspi_accessible_get_name(app, nullptr);
        const bool shell = name && QByteArray(name) == "gnome-shell";
        g_free(name);
        if (shell) {
            atspi_accessible_clear_cache(app);
            const std::function<void(AtspiAccessible*, int)> walk = [&](AtspiAccessible* node, int depth) {
                AtspiStateSet* states = atspi_accessible_get_state_set(node);
                const bool showing = states && atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
                if (states)
                    g_object_unref(states);
                if (!showing && depth > 0)
                    return;
                gchar* label = atspi_accessible_get_name(node, nullptr);
                if (label && *label)
                    shown.append(QString::fromUtf8(label));
                g_free(label);
                const int count = depth < 40 ? atspi_accessible_get_child_count(node, nullptr) : 0;
                for (int c = 0; c < count; ++c)
                    if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, c, nullptr)) {
                        walk(child, depth + 1);
                        g_object_unref(child);
                    }
            };
            walk(app, 0);
        }
        g_object_unref(app);
    }
    if (desktop)
        g_object_unref(desktop);
    return shown;
}

// What passed between Tovik and the notification server, in order, read from dbus-monitor's
// lines: each Notify with the id it replaced and the id it got, each CloseNotification, and
// the server's NotificationClosed signals.
struct Traffic {
    struct Notice {
        QString title;
        uint replaces = 0;
        uint id = 0; // 0 until the answer passed
    };
    QList<Notice> notices;
    QList<uint> closes;
    QList<std::pair<uint, uint>> closed; // id, reason

    static Traffic read(const QString& text)
    {
        Traffic out;
        // A message starts at a line of its own; its arguments follow, indented.
        const QStringList lines = text.split(u'\n');
        QHash<QString, int> asked; // "sender serial" of a Notify → its index in `notices`
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& head = lines[i];
            if (head.startsWith(u' ') || head.isEmpty())
                continue;
            QStringList args;
            for (qsizetype j = i + 1; j < lines.size() && lines[j].startsWith(u' '); ++j)
                args.append(lines[j].trimmed());
            const auto field = [&](const QString& name) {
                const auto match = QRegularExpression(name + QStringLiteral("=([^ ;]+)")).match(head);
                return match.hasMatch() ? match.captured(1) : QString();
            };
            const auto text = [](const QString& arg) { return arg.section(u'"', 1, -2); };
            const auto number = [](const QString& arg) { return arg.section(u' ', 1, 1).toUInt(); };
            const QString member = field(QStringLiteral("member"));
            // GNOME Shell's notification service hands each call on to the shell: only the ones
            // to the well-known name are Tovik's.
            const bool toServer = field(QStringLiteral("destination")) == notifications;
            if (head.startsWith(QStringLiteral("method call")) && toServer && member == QStringLiteral("Notify") && args.size() >= 4) {
                asked.insert(field(QStringLiteral("sender")) + u' ' + field(QStringLiteral("serial")), int(out.notices.size()));
                out.notices.append({text(args[3]), number(args[1]), 0});
            } else if (head.startsWith(QStringLiteral("method call")) && toServer && member == QStringLiteral("CloseNotification")
                       && !args.isEmpty()) {
                out.closes.append(number(args[0]));
            } else if (head.startsWith(QStringLiteral("method return")) && !args.isEmpty()) {
                const QString key = field(QStringLiteral("destination")) + u' ' + field(QStringLiteral("reply_serial"));
                if (asked.contains(key))
                    out.notices[asked.value(key)].id = number(args[0]);
            } else if (head.startsWith(QStringLiteral("signal")) && member == QStringLiteral("NotificationClosed") && args.size() >= 2) {
                out.closed.append({number(args[0]), number(args[1])});
            }
        }
        return out;
    }
    QStringList titles() const
    {
        QStringList out;
        for (const Notice& notice : notices)
            out.append(notice.title);
        return out;
    }
};

TEST(ShellNotifications, ADictationsStateIsShownReplacedAndClosedWhileTheEditorKeepsTheFocus)
{
    if (qEnvironmentVariable("TOVIK_GNOME_SHELL").isEmpty())
        GTEST_SKIP() << "needs GNOME Shell's own notifications (run_gnome_desktop.sh with TOVIK_GNOME_SHELL=1)";
    QString server;
    ASSERT_TRUE(waitFor(
        [&] {
            const QDBusMessage info = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
                notifications, QStringLiteral("/org/freedesktop/Notifications"), notifications, QStringLiteral("GetServerInformation")));
            server = info.arguments().value(0).toString();
            return info.type() == QDBusMessage::ReplyMessage;
        },
        60))
        << "no notification server answered";
    ASSERT_EQ(server, QStringLiteral("gnome-shell"));

    QProcess monitor;
    monitor.setStandardOutputFile(workFolder() + QStringLiteral("/notifications.txt"));
    monitor.start(QStringLiteral("dbus-monitor"),
                  {QStringLiteral("--session"), QStringLiteral("interface='org.freedesktop.Notifications'"),
                   QStringLiteral("type='method_return'")});
    ASSERT_TRUE(monitor.waitForStarted(10000)) << "dbus-monitor is missing (run scripts/setup.sh)";
    const auto traffic = [] { return Traffic::read(readFile(workFolder() + QStringLiteral("/notifications.txt"))); };

    FakeStatusWatcher watcher;
    ASSERT_TRUE(watcher.isRunning());
    OwnEditor editor;
    // The shell starts in its overview, where its search takes the keys: Escape leaves it for
    // the windows.
    ASSERT_EQ(tapShift(), QString());
    ASSERT_EQ(tapKey(KEY_ESC), QString());
    ASSERT_TRUE(waitFor([&] { return editor.focused(); }, 10)) << "the editor never got the focus";
    // The shell's own banners at its start (a session as root, no screen lock without GDM) stay
    // while the user is idle, and hold ours back: keys until they have gone. They come one after
    // the other, with a moment between: gone means none for three seconds.
    const auto shellBanner = [] {
        const QStringList shown = shellShows();
        return shown.contains(QStringLiteral("Logged in as a privileged user")) || shown.contains(QStringLiteral("Screen Lock disabled"));
    };
    QElapsedTimer quiet;
    quiet.start();
    ASSERT_TRUE(waitFor(
        [&] {
            if (!shellBanner())
                return quiet.elapsed() >= 3000;
            tapShift();
            pause(1);
            quiet.restart();
            return false;
        },
        60))
        << "the shell's own banners stayed: " << shellShows().join(QStringLiteral(" | ")).toStdString();
    editor.clearChanges();

    std::unique_ptr<Program> tovik;
    ASSERT_EQ(startTovik(tovik, QStringLiteral("tovik.out")), QString());
    // The start notice first (this desktop lets Tovik neither type nor set the clipboard).
    ASSERT_TRUE(waitFor([&] { return !traffic().notices.isEmpty() && traffic().notices.first().id != 0; }, 20));
    const QString startNotice = traffic().notices.first().title;
    EXPECT_TRUE(waitFor([&] { return shellShows().contains(startNotice); }, 10)) << startNotice.toStdString();

    // A dictation held long enough (the shortcut runs twice), with nothing said: its listening
    // state replaces the start notice, and its outcome the listening state.
    trigger(QStringLiteral("toggle"));
    ASSERT_TRUE(waitFor([&] { return shellShows().contains(QStringLiteral("Listening")); }, 10))
        << "shown: " << shellShows().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(shellShows().contains(startNotice)) << "the start notice stands beside the dictation's state";
    pause(1);
    trigger(QStringLiteral("toggle"));
    EXPECT_TRUE(waitFor([&] { return shellShows().contains(QStringLiteral("No speech heard")); }, 15))
        << "shown: " << shellShows().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(shellShows().contains(QStringLiteral("Listening")));

    // Once the user is active again the banner goes, and a dictation's state (transient) goes
    // with it: closed, not left in the shell's list.
    ASSERT_TRUE(waitFor([&] { return !traffic().notices.isEmpty() && traffic().notices.last().id != 0; }, 5));
    const uint outcome = traffic().notices.last().id;
    ASSERT_TRUE(waitFor(
        [&] {
            if (std::any_of(traffic().closed.begin(), traffic().closed.end(), [&](const auto& c) { return c.first == outcome; }))
                return true;
            tapShift();
            pause(1);
            return false;
        },
        30))
        << "the outcome's notification stayed";
    EXPECT_FALSE(shellShows().contains(QStringLiteral("No speech heard")));

    const Traffic seen = traffic();
    SCOPED_TRACE(seen.titles().join(QStringLiteral(" → ")).toStdString());
    EXPECT_EQ(seen.titles(), (QStringList{startNotice, QStringLiteral("Listening"), QStringLiteral("No speech heard")}));
    // One notification of Tovik's at a time: each after the first replaces the one before.
    for (qsizetype i = 1; i < seen.notices.size(); ++i)
        EXPECT_EQ(seen.notices[i].replaces, seen.notices[i - 1].id) << seen.notices[i].title.toStdString();
    EXPECT_TRUE(seen.closes.isEmpty()) << "Tovik closed a notification with nothing in its place";

    // The shortcut pressed twice in quick succession is a stray tap, which cancels the
    // dictation it began: Tovik withdraws the listening banner itself, and the shell takes it
    // away at Tovik's word (reason 3, closed by the call), before anything else of Tovik's shows.
    const qsizetype before = seen.notices.size();
    tapTheShortcutTwice();
    ASSERT_TRUE(waitFor([&] { return traffic().notices.size() > before && traffic().notices[before].id != 0; }, 10));
    const Traffic tapped = traffic();
    ASSERT_EQ(tapped.notices[before].title, QStringLiteral("Listening"));
    const uint listening = tapped.notices[before].id;
    const auto closedByTovik = [&] {
        const Traffic now = traffic();
        return now.closes.contains(listening)
            && std::find(now.closed.begin(), now.closed.end(), std::pair{listening, 3u}) != now.closed.end();
    };
    EXPECT_TRUE(waitFor(closedByTovik, 10)) << "closes asked: " << traffic().closes.size() << ", closed by the shell: "
                                            << traffic().closed.size();
    EXPECT_TRUE(waitFor([&] { return !shellShows().contains(QStringLiteral("Listening")); }, 10))
        << "shown: " << shellShows().join(QStringLiteral(" | ")).toStdString();

    EXPECT_EQ(editor.focusChanges(), QStringList()) << "a notification took the focus";
    EXPECT_TRUE(editor.focused());
    monitor.kill();
    monitor.waitForFinished(5000);
}

} // namespace
} // namespace tovik::desktop
