// On GNOME Shell itself (run_gnome_desktop.sh with TOVIK_GNOME_SHELL=1) with GNOME's own settings
// daemon, which runs the custom shortcuts: the user asks Tovik to make its shortcut (Settings,
// "Make it for me"), and the shortcut pressed for real (Super+Alt+D, through mutter's own
// remote desktop as a keyboard presses it) starts a dictation in the editor in front and the
// second press ends it; the words land there, typed, and the editor keeps the focus. The
// shortcut lives in dconf, as a user's does (the run's own, in its home).

#include "desktop_editors.h"
#include "portal_desktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace tovik::desktop {
namespace {

const QString mediaKeys = QStringLiteral("/usr/libexec/gsd-media-keys");
const QString ours = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:"
                                    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/tovik/");

QString gsettings(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("gsettings"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Presses a button of Tovik's as a screen reader's user does: its action, found by its name.
bool press(qint64 pid, const QString& name)
{
    bool pressed = false;
    Reader::visit(pid, [&](AtspiAccessible* node) {
        if (pressed)
            return;
        gchar* label = atspi_accessible_get_name(node, nullptr);
        const bool named = label && QString::fromUtf8(label) == name;
        g_free(label);
        if (!named)
            return;
        if (AtspiAction* action = atspi_accessible_get_action_iface(node)) {
            pressed = atspi_action_do_action(action, 0, nullptr);
            g_object_unref(action);
        }
    });
    return pressed;
}

TEST(GnomeShortcutMade, TheShortcutTovikMadeStartsAndEndsADictationInTheEditor)
{
    if (qEnvironmentVariable("TOVIK_GNOME_SHELL").isEmpty())
        GTEST_SKIP() << "needs GNOME Shell (run_gnome_desktop.sh with TOVIK_GNOME_SHELL=1)";
    ASSERT_TRUE(QFileInfo(mediaKeys).isExecutable()) << "GNOME's settings daemon is missing (run scripts/setup.sh)";
    // Every program of the run from here on reads and writes the run's own dconf.
    qputenv("GSETTINGS_BACKEND", "dconf");
    ASSERT_EQ(tapShift(), QString());
    ASSERT_EQ(tapKey(KEY_ESC), QString()) << "the shell's overview left";
    readyForThePortal();
    Program daemon(mediaKeys, {}, QStringLiteral("gsd-media-keys.out"));
    ASSERT_TRUE(waitFor([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                        QStringLiteral("org.gnome.SettingsDaemon.MediaKeys")); },
                        30))
        << "GNOME's settings daemon did not start";

    // A set-up user's start: on GNOME, with no tray, the main window opens.
    std::unique_ptr<Program> tovik;
    ASSERT_EQ(startTovik(tovik, QStringLiteral("tovik.out")), QString());
    ASSERT_EQ(giveConsent(), QString());
    ASSERT_TRUE(waitFor([&] { return logText().contains(QStringLiteral("RemoteDesktop portal: the keyboard is ours")); }, 20))
        << logText().right(2000).toStdString();
    ASSERT_TRUE(waitFor([&] { return press(tovik->pid(), QStringLiteral("Settings")); }, 20)) << "no Settings button";
    ASSERT_TRUE(waitFor([&] { return press(tovik->pid(), QStringLiteral("Make it for me")); }, 20)) << "no offer in Settings";
    ASSERT_TRUE(waitFor([] { return gsettings({QStringLiteral("get"), ours, QStringLiteral("binding")}) == QStringLiteral("'<Super><Alt>d'"); },
                        20))
        << logText().right(2000).toStdString();
    EXPECT_EQ(gsettings({QStringLiteral("get"), ours, QStringLiteral("command")}),
              QStringLiteral("'%1 --trigger toggle'").arg(QFileInfo(qEnvironmentVariable("TOVIK_EXECUTABLE")).absoluteFilePath()));
    // The daemon takes the new shortcut up from dconf by itself.
    pause(2);

    QString error;
    const OutsideEditor outside{"GTK 4 editor (gnome-text-editor)", QStringLiteral("gnome-text-editor"),
                                {QStringLiteral("--standalone"), workFolder() + QStringLiteral("/shortcut.txt")}};
    const std::unique_ptr<Program> program = openOutside(outside, error);
    ASSERT_EQ(error, QString());
    const Editor editor = editorOf(outside, *program);

    const QList<uint> shortcut{KEY_LEFTMETA, KEY_LEFTALT, KEY_D};
    const int listened = logCount(QStringLiteral("Notice: Listening"));
    ASSERT_EQ(tapChord(shortcut), QString());
    ASSERT_TRUE(waitFor([&] { return logCount(QStringLiteral("Notice: Listening")) > listened; }, 15))
        << "the shortcut started no dictation: " << readFile(workFolder() + QStringLiteral("/gsd-media-keys.out")).right(1500).toStdString();
    const Clip& clip = readingClip(0);
    const std::unique_ptr<QProcess> playing = playClip(clip);
    playing->waitForFinished(30000);
    pause(0.5);
    ASSERT_EQ(tapChord(shortcut), QString());
    EXPECT_TRUE(waitFor([&] { return wordsAmong(editor.text(), clip.words) >= 2; }, 30))
        << "in the editor: \"" << editor.text().toStdString() << "\"\n" << logText().right(2000).toStdString();
    EXPECT_TRUE(editor.focused()) << "the editor lost the focus";
    QList<QJsonObject> rows;
    ASSERT_TRUE(waitFor([&] { return !(rows = dictationRows({QStringLiteral("insertionMode")})).isEmpty(); }, 15)) << "nothing in History";
    EXPECT_EQ(rows.last().value(QStringLiteral("insertionMode")).toString(), QStringLiteral("typed"));
}

} // namespace
} // namespace tovik::desktop
