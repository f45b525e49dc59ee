// Tovik on GNOME (headless mutter, run by run_gnome_desktop.sh), where any window that maps takes
// the keyboard and no layer shell is offered, and on KDE Plasma (headless kwin_wayland, by
// run_kde_desktop.sh), whose panels are layer surfaces: an editor of the test's own holds the
// focus, and nothing of Tovik's takes it, not at its start (the start notice) nor during a
// dictation toggled as a desktop shortcut would (`tovik --trigger toggle`). On KDE the right
// Super key is bound through kglobalaccel, and a dictation held on it lands in the editor.

#include "core/settings/tovik_settings.h"
#include "fake_status_watcher.h"
#include "kwin_fake_input.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace tovik::desktop {
namespace {

const QString mutterService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");

bool waitFor(const std::function<bool()>& done, double seconds)
{
    return test::waitUntil(done, std::chrono::milliseconds(qint64(seconds * 1000)));
}

QString tovikLog()
{
    QFile file(qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Tovik/tovik.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool onGnome()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':').contains(QStringLiteral("GNOME"));
}

// Until a first key mutter's seat has no keyboard and no window is active: a Shift tap through
// its own remote desktop (no consent on its private API), its session kept for the test.
QString tapShift()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!onGnome())
        return {};
    const QDBusReply<QDBusObjectPath> session = bus.call(QDBusMessage::createMethodCall(
        mutterService, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), mutterService, QStringLiteral("CreateSession")));
    if (!session.isValid())
        return session.error().message();
    const QString path = session.value().path();
    const QString interface = mutterService + QStringLiteral(".Session");
    const QDBusMessage started = bus.call(QDBusMessage::createMethodCall(mutterService, path, interface, QStringLiteral("Start")));
    if (started.type() == QDBusMessage::ErrorMessage)
        return started.errorMessage();
    for (const bool down : {true, false}) {
        QDBusMessage key = QDBusMessage::createMethodCall(mutterService, path, interface, QStringLiteral("NotifyKeyboardKeycode"));
        key << uint(KEY_LEFTSHIFT) << down;
        const QDBusMessage sent = bus.call(key);
        if (sent.type() == QDBusMessage::ErrorMessage)
            return sent.errorMessage();
    }
    return {};
}

int logCount(const QString& needle)
{
    return int(tovikLog().count(needle));
}

const QString librivox = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");

// Clips of a reading, each with words of it the on-device engine recognises.
const struct {
    const char* id;
    QStringList words;
} heldClips[] = {
    {"0870", {QStringLiteral("leisure"), QStringLiteral("consider"), QStringLiteral("power")}},
    {"0890", {QStringLiteral("rather"), QStringLiteral("selfish"), QStringLiteral("cold")}},
    {"0920", {QStringLiteral("married"), QStringLiteral("woman"), QStringLiteral("respectable")}},
};

void trigger(const QString& command)
{
    QProcess::execute(qEnvironmentVariable("TOVIK_EXECUTABLE"), {QStringLiteral("--trigger"), command});
}

TEST(FocusKept, NothingOfTovikTakesTheEditorsFocus)
{
    // A panel to show the tray item in: without one, Tovik opens its main window at start.
    FakeStatusWatcher watcher;
    ASSERT_TRUE(watcher.isRunning());

    QLineEdit editor;
    editor.setWindowTitle(QStringLiteral("Editor"));
    editor.resize(500, 60);
    editor.show();
    // Every time the editor's window lost the keyboard (a window of the test's own has no other).
    QStringList focusChanges;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &editor, [&](QWindow* window) {
        if (window != editor.windowHandle())
            focusChanges.append(window ? window->title() : QStringLiteral("none"));
    });
    ASSERT_EQ(tapShift(), QString());
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == editor.windowHandle(); }, 10))
        << "the editor never got the focus";
    focusChanges.clear();

    // A user who went through onboarding, accessibility on: the program starts into the tray.
    QProcess::execute(QStringLiteral("gdbus"),
                      {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), QStringLiteral("org.a11y.Bus"),
                       QStringLiteral("--object-path"), QStringLiteral("/org/a11y/bus"), QStringLiteral("--method"),
                       QStringLiteral("org.freedesktop.DBus.Properties.Set"), QStringLiteral("org.a11y.Status"),
                       QStringLiteral("IsEnabled"), QStringLiteral("<true>")});
    TovikSettings::defaults().setBool(QStringLiteral("didOnboard"), true);
    DefaultsStore::waitForWrites();
    QProcess tovik;
    tovik.setProcessChannelMode(QProcess::MergedChannels);
    tovik.setStandardOutputFile(qEnvironmentVariable("TOVIK_DESKTOP_WORK") + QStringLiteral("/tovik.out"));
    tovik.start(qEnvironmentVariable("TOVIK_EXECUTABLE"), {QStringLiteral("--launched-at-login")});
    ASSERT_TRUE(waitFor([&] { return tovikLog().contains(QStringLiteral("Event tap running")); }, 60));
    if (onGnome()) {
        EXPECT_TRUE(tovikLog().contains(QStringLiteral("the pill is not shown, notices go to the desktop's notifications")));
        // The start notice (this desktop lets Tovik neither type nor set the clipboard) has gone out.
        EXPECT_TRUE(waitFor([&] { return tovikLog().contains(QStringLiteral("Notice: ")); }, 10));
    } else {
        EXPECT_TRUE(tovikLog().contains(QStringLiteral("Wayland: panels on layer-shell surfaces")));
        // KDE's portal binds nothing for a program it cannot name: kglobalaccel, which KWin
        // hosts, binds the key for anyone, and its answer names the key it bound.
        EXPECT_TRUE(tovikLog().contains(QStringLiteral("Wayland: keys via kglobalaccel")));
        EXPECT_TRUE(waitFor([&] { return tovikLog().contains(QStringLiteral("kglobalaccel: the trigger is bound (Right Super)")); }, 10));
        EXPECT_FALSE(tovikLog().contains(QStringLiteral("refused")));
    }
    waitFor([] { return false; }, 1.5);
    EXPECT_EQ(focusChanges, QStringList()) << "at Tovik's start";

    trigger(QStringLiteral("toggle"));
    EXPECT_TRUE(waitFor([&] { return tovikLog().contains(QStringLiteral("Trigger → [startListening]")); }, 10));
    waitFor([] { return false; }, 1.5);
    EXPECT_EQ(focusChanges, QStringList()) << "while listening";
    trigger(QStringLiteral("toggle"));
    EXPECT_TRUE(waitFor([&] { return tovikLog().contains(QStringLiteral("Trigger → [finish]")); }, 10));
    waitFor([] { return false; }, 3);
    EXPECT_EQ(focusChanges, QStringList()) << "after the dictation";
    EXPECT_EQ(QGuiApplication::focusWindow(), editor.windowHandle());

    if (!onGnome()) {
        // The right Super held through KWin as a user's keyboard sends it, speech played into
        // the microphone meanwhile, released: each dictation starts at the press, ends at the
        // release and lands in the editor.
        KWinFakeInput keys;
        ASSERT_EQ(keys.error(), QString());
        int landed = 0;
        for (const auto& clip : heldClips) {
            editor.clear();
            const int starts = logCount(QStringLiteral("Trigger → [startListening]"));
            const int finishes = logCount(QStringLiteral("Trigger → [finish]"));
            // The last paste's chord is let go a few milliseconds after its text shows: a key
            // pressed under its Control would be Control+Meta+Super_R, another shortcut.
            EXPECT_TRUE(waitFor([] { return QGuiApplication::queryKeyboardModifiers() == Qt::NoModifier; }, 5))
                << clip.id << ": a modifier stays held";
            keys.key(KEY_RIGHTMETA, true);
            EXPECT_TRUE(waitFor([&] { return logCount(QStringLiteral("Trigger → [startListening]")) > starts; }, 5))
                << clip.id << ": the held key started no dictation";
            QProcess player;
            player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"),
                                                    librivox + QLatin1String(clip.id) + QStringLiteral(".wav")});
            player.waitForFinished(30000);
            waitFor([] { return false; }, 0.5);
            // Held all along: a dictation that ended before the release was no hold.
            EXPECT_EQ(logCount(QStringLiteral("Trigger → [finish]")), finishes) << clip.id << ": ended before the release";
            keys.key(KEY_RIGHTMETA, false);
            EXPECT_TRUE(waitFor([&] { return logCount(QStringLiteral("Trigger → [finish]")) > finishes; }, 5))
                << clip.id << ": the release did not end the dictation";
            const bool heard = waitFor(
                [&] {
                    const QString text = editor.text().toLower();
                    return std::any_of(clip.words.begin(), clip.words.end(), [&](const QString& w) { return text.contains(w); });
                },
                30);
            EXPECT_TRUE(heard) << clip.id << ": the editor holds \"" << editor.text().toStdString() << '"';
            landed += heard ? 1 : 0;
            EXPECT_EQ(focusChanges, QStringList()) << clip.id << ": during the held dictation";
        }
        std::printf("[figures] KDE: held dictations landed in the editor: %d of %d\n", landed, int(std::size(heldClips)));
    }

    tovik.terminate();
    tovik.waitForFinished(10000);
}

} // namespace
} // namespace tovik::desktop

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The editor is found through accessibility, as a user's would be with a screen reader on.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
