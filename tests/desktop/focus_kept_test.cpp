// Tovik on GNOME (headless mutter, run by run_gnome_desktop.sh), where any window that maps takes
// the keyboard and no layer shell is offered, and on KDE Plasma (headless kwin_wayland, by
// run_kde_desktop.sh), whose panels are layer surfaces: an editor of the test's own holds the
// focus, and nothing of Tovik's takes it, not at its start (the start notice) nor during a
// dictation toggled as a desktop shortcut would (`tovik --trigger toggle`). On KDE the right
// Super key is bound through kglobalaccel, and dictations held on it land in editors of Qt 6,
// Qt 5 (KWrite, and kdialog's line edit), GTK 3 (mousepad) and GTK 4 (gnome-text-editor), each
// with the user's clipboard set by another program and given back, and a password field gets
// nothing. On GNOME, with the portal's consent given once in its dialog, dictations toggled the
// same way land in GTK 3 (mousepad), GTK 4 (gnome-text-editor) and Qt (KWrite) editors, the focus
// never leaving them, and a GTK password field gets nothing.

#include "core/settings/tovik_settings.h"
#include "fake_status_watcher.h"
#include "kwin_fake_input.h"
#include "portal_desktop.h"
#include "portal_typing.h"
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWindow>
#include <algorithm>
#include <atspi/atspi.h>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace tovik::desktop {
namespace {

QString tovikLog()
{
    QFile file(qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Tovik/tovik.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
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

void pause(double seconds)
{
    waitFor([] { return false; }, seconds);
}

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
    pause(1.5);
    EXPECT_EQ(focusChanges, QStringList()) << "at Tovik's start";

    trigger(QStringLiteral("toggle"));
    EXPECT_TRUE(waitFor([&] { return tovikLog().contains(QStringLiteral("Trigger → [startListening]")); }, 10));
    pause(1.5);
    EXPECT_EQ(focusChanges, QStringList()) << "while listening";
    trigger(QStringLiteral("toggle"));
    EXPECT_TRUE(waitFor([&] { return tovikLog().contains(QStringLiteral("Trigger → [finish]")); }, 10));
    pause(3);
    EXPECT_EQ(focusChanges, QStringList()) << "after the dictation";
    EXPECT_EQ(QGuiApplication::focusWindow(), editor.windowHandle());

    tovik.terminate();
    tovik.waitForFinished(10000);
}

// The user's clipboard, as another program sets and reads it (wl-copy serves it until another
// owner takes it).
bool setUserClipboard(const QString& text)
{
    QProcess copy;
    copy.setStandardOutputFile(QProcess::nullDevice());
    copy.setStandardErrorFile(QProcess::nullDevice());
    copy.start(QStringLiteral("wl-copy"), {QStringLiteral("--type"), QStringLiteral("text/plain;charset=utf-8"), text});
    return copy.waitForFinished(10000) && copy.exitCode() == 0;
}

std::optional<QString> userClipboard()
{
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")});
    if (!paste.waitForFinished(5000)) {
        paste.kill();
        paste.waitForFinished(1000);
        return std::nullopt;
    }
    return paste.exitCode() == 0 ? std::optional(QString::fromUtf8(paste.readAllStandardOutput())) : std::nullopt;
}

// The modes History gave the dictations, oldest first.
QStringList historyModes()
{
    const QString db = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tovik/tovik.sqlite");
    if (!QFile::exists(db))
        return {};
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-json"), QStringLiteral("-readonly"), db,
                                             QStringLiteral("SELECT insertionMode FROM dictation ORDER BY id")});
    if (!sqlite.waitForFinished(20000))
        return {};
    QStringList out;
    for (const QJsonValue& row : QJsonDocument::fromJson(sqlite.readAllStandardOutput()).array())
        out.append(row.toObject().value(QStringLiteral("insertionMode")).toString());
    return out;
}

// An editor a dictation goes into: how its text is read and whether it holds the focus.
struct Editor {
    QString name;
    std::function<QString()> text;
    std::function<bool()> focused;
    bool password = false;
};

// One held dictation into the editor in front, the user's clipboard set fresh by another
// program before it; the test's event loop runs all along, as a user's editor's does.
// Returns what went wrong, empty when nothing did.
QString holdDictation(KWinFakeInput& keys, const Editor& editor, int round)
{
    const auto& clip = heldClips[round % std::size(heldClips)];
    const QString user = QStringLiteral("the user's own clipboard, %1 %2").arg(editor.name).arg(round);
    if (!setUserClipboard(user) || !waitFor([&] { return userClipboard() == user; }, 5))
        return QStringLiteral("wl-copy did not set the user's clipboard");
    if (!waitFor(editor.focused, 10))
        return QStringLiteral("the editor does not hold the focus before the dictation");
    // The last paste's chord may still be let go: a key pressed under its Control would be
    // another shortcut.
    if (!waitFor([] { return QGuiApplication::queryKeyboardModifiers() == Qt::NoModifier; }, 5))
        return QStringLiteral("a modifier stays held");
    const QString before = editor.text();
    const int records = int(historyModes().size());
    const int starts = logCount(QStringLiteral("Trigger → [startListening]"));
    const int finishes = logCount(QStringLiteral("Trigger → [finish]"));
    const int moved = logCount(QStringLiteral(", focus moved)"));
    QStringList faults;
    bool focusKept = true;
    const auto watch = [&] {
        focusKept = focusKept && editor.focused();
        return false;
    };
    keys.key(KEY_RIGHTMETA, true);
    if (!waitFor([&] { return logCount(QStringLiteral("Trigger → [startListening]")) > starts; }, 5))
        faults.append(QStringLiteral("the held key started no dictation"));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"),
                                            librivox + QLatin1String(clip.id) + QStringLiteral(".wav")});
    waitFor([&] { return watch() || player.state() == QProcess::NotRunning; }, 30);
    waitFor(watch, 0.5);
    if (logCount(QStringLiteral("Trigger → [finish]")) != finishes)
        faults.append(QStringLiteral("the dictation ended before the release"));
    keys.key(KEY_RIGHTMETA, false);
    if (!waitFor([&] { return logCount(QStringLiteral("Trigger → [finish]")) > finishes; }, 5))
        faults.append(QStringLiteral("the release did not end the dictation"));
    // Done once History holds it: the editor is left alone until then.
    if (!waitFor([&] { return watch() || historyModes().size() > records; }, 30))
        return (faults << QStringLiteral("no dictation was recorded")).join(QStringLiteral("; "));
    waitFor(watch, 0.5);
    const QString mode = historyModes().value(records);
    const QString after = editor.text();
    if (editor.password) {
        if (after != before)
            faults.append(QStringLiteral("the password field got \"%1\"").arg(after));
        if (mode == QStringLiteral("pasted"))
            faults.append(QStringLiteral("History says pasted into a password field"));
    } else {
        if (mode != QStringLiteral("pasted"))
            faults.append(QStringLiteral("History says %1").arg(mode));
        const QString added = after.mid(before.size()).toLower();
        if (!after.startsWith(before) || std::none_of(clip.words.begin(), clip.words.end(), [&](const QString& w) { return added.contains(w); }))
            faults.append(QStringLiteral("the editor went from \"%1\" to \"%2\"").arg(before, after));
    }
    if (!waitFor([&] { return userClipboard() == user; }, 5))
        faults.append(QStringLiteral("the clipboard holds \"%1\"").arg(userClipboard().value_or(QStringLiteral("(nothing)"))));
    if (!focusKept)
        faults.append(QStringLiteral("the editor lost the focus"));
    if (logCount(QStringLiteral(", focus moved)")) > moved)
        faults.append(QStringLiteral("Tovik saw the focus move"));
    return faults.join(QStringLiteral("; "));
}

// A program of its own kind, started into a window of its own (KWin focuses a new window).
struct OutsideEditor {
    const char* name;
    QString program;
    QStringList arguments;
};

// One dictation toggled as GNOME's custom shortcut runs it (`tovik --trigger toggle`, twice) into
// the editor in front while a clip plays into the microphone, its focus read through
// accessibility before, during and after. On mutter Tovik types through the RemoteDesktop
// portal: there is no data control, so no clipboard of the user's is taken to give back.
// Returns what went wrong, empty when nothing did.
QString toggleDictation(const Editor& editor, int round)
{
    const auto& clip = heldClips[round % std::size(heldClips)];
    if (!waitFor(editor.focused, 10))
        return QStringLiteral("the editor does not hold the focus before the dictation");
    const QString before = editor.text();
    const int records = int(historyModes().size());
    const int starts = logCount(QStringLiteral("Trigger → [startListening]"));
    const int finishes = logCount(QStringLiteral("Trigger → [finish]"));
    const int moved = logCount(QStringLiteral(", focus moved)"));
    QStringList faults;
    bool focusKept = true;
    const auto watch = [&] {
        focusKept = focusKept && editor.focused();
        return false;
    };
    trigger(QStringLiteral("toggle"));
    if (!waitFor([&] { return logCount(QStringLiteral("Trigger → [startListening]")) > starts; }, 5))
        faults.append(QStringLiteral("the toggle started no dictation"));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"),
                                            librivox + QLatin1String(clip.id) + QStringLiteral(".wav")});
    waitFor([&] { return watch() || player.state() == QProcess::NotRunning; }, 30);
    waitFor(watch, 0.5);
    trigger(QStringLiteral("toggle"));
    if (!waitFor([&] { return logCount(QStringLiteral("Trigger → [finish]")) > finishes; }, 5))
        faults.append(QStringLiteral("the second toggle did not end the dictation"));
    if (!waitFor([&] { return watch() || historyModes().size() > records; }, 30))
        return (faults << QStringLiteral("no dictation was recorded")).join(QStringLiteral("; "));
    // Typed key by key: the text is let arrive.
    const auto grown = [&] {
        watch();
        const QString added = editor.text().mid(before.size()).toLower();
        return std::any_of(clip.words.begin(), clip.words.end(), [&](const QString& w) { return added.contains(w); });
    };
    const QString mode = historyModes().value(records);
    if (editor.password) {
        waitFor(watch, 2);
        if (editor.text() != before)
            faults.append(QStringLiteral("the password field got \"%1\"").arg(editor.text()));
        if (mode == QStringLiteral("typed") || mode == QStringLiteral("pasted"))
            faults.append(QStringLiteral("History says %1 into a password field").arg(mode));
    } else {
        if (!waitFor(grown, 15) || !editor.text().startsWith(before))
            faults.append(QStringLiteral("the editor went from \"%1\" to \"%2\" (History: %3)").arg(before, editor.text(), mode));
        // Typed key by key, it counts as typed only once the field was read to hold it as sent;
        // nothing reaches a clipboard here, so History never says it was pasted.
        if (mode != QStringLiteral("typed"))
            faults.append(QStringLiteral("History says %1").arg(mode));
        waitFor(watch, 1);
    }
    if (!focusKept)
        faults.append(QStringLiteral("the editor lost the focus"));
    if (logCount(QStringLiteral(", focus moved)")) > moved)
        faults.append(QStringLiteral("Tovik saw the focus move"));
    return faults.join(QStringLiteral("; "));
}

// Run on a GNOME desktop of its own (test_desktop_gnome_dictation): GNOME 43's portal keeps no
// consent for the keyboard alone, so the dialog would come again at the next start of Tovik.
TEST(GnomeToggledDictation, LandsInGtkAndQtEditorsAndNothingInAPasswordField)
{
    if (!onGnome())
        GTEST_SKIP() << "held on KDE Plasma (KdeHeldDictation)";
    FakeStatusWatcher watcher;
    ASSERT_TRUE(watcher.isRunning());
    ASSERT_EQ(tapShift(), QString());
    const QString work = qEnvironmentVariable("TOVIK_DESKTOP_WORK");
    readyForThePortal();
    TovikSettings::defaults().setBool(QStringLiteral("didOnboard"), true);
    DefaultsStore::waitForWrites();
    QProcess tovik;
    tovik.setProcessChannelMode(QProcess::MergedChannels);
    tovik.setStandardOutputFile(work + QStringLiteral("/tovik-gnome.out"));
    tovik.start(qEnvironmentVariable("TOVIK_EXECUTABLE"), {QStringLiteral("--launched-at-login")});
    ASSERT_TRUE(waitFor([&] { return tovikLog().contains(QStringLiteral("Event tap running")); }, 60));
    ASSERT_EQ(giveConsent(), QString());
    ASSERT_TRUE(waitFor([&] { return tovikLog().contains(QStringLiteral("RemoteDesktop portal: the keyboard is ours")); }, 20))
        << tovikLog().right(2000).toStdString();

    const int rounds = std::max(2, qEnvironmentVariableIntValue("TOVIK_DESKTOP_ROUNDS"));
    QStringList landed;
    const auto inOutside = [&](const OutsideEditor& program, int count, bool password) {
        SCOPED_TRACE(program.name);
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(work + u'/' + QString::fromUtf8(program.name).section(u' ', 0, 1) + QStringLiteral(".out"));
        process.start(program.program, program.arguments);
        ASSERT_TRUE(process.waitForStarted(10000)) << program.program.toStdString() << " is missing (run scripts/setup.sh)";
        const qint64 pid = process.processId();
        // Mutter gives a new window the keyboard.
        ASSERT_TRUE(waitFor([&] { return Reader::active(pid) && !Reader::texts(pid).isEmpty(); }, 30))
            << "no field of it in front (active: " << Reader::active(pid) << ", fields: " << Reader::texts(pid).size() << ")";
        const auto text = [pid] {
            QStringList texts = Reader::texts(pid);
            std::sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
            return texts.value(0);
        };
        const Editor editor{QString::fromUtf8(program.name), text, [pid] { return Reader::active(pid); }, password};
        int good = 0;
        for (int round = 0; round < count; ++round) {
            const QString fault = toggleDictation(editor, round);
            EXPECT_EQ(fault, QString()) << program.name << ", dictation " << round + 1;
            good += fault.isEmpty() ? 1 : 0;
        }
        landed.append(QStringLiteral("%1: %2 of %3").arg(editor.name).arg(good).arg(count));
        process.kill();
        process.waitForFinished(10000);
    };
    const OutsideEditor editors[] = {
        {"GTK 3 editor (mousepad)", QStringLiteral("mousepad"), {work + QStringLiteral("/mousepad.txt")}},
        {"GTK 4 editor (gnome-text-editor)", QStringLiteral("gnome-text-editor"),
         {QStringLiteral("--standalone"), work + QStringLiteral("/gnome-text-editor.txt")}},
        {"Qt editor (KWrite)", QStringLiteral("kwrite"), {work + QStringLiteral("/kwrite.txt")}},
    };
    for (const OutsideEditor& program : editors)
        inOutside(program, rounds, false);
    inOutside({"GTK 3 password field (zenity)", QStringLiteral("zenity"), {QStringLiteral("--password")}}, 1, true);
    for (const QString& line : std::as_const(landed))
        std::printf("[figures] GNOME: toggled dictations landed, focus kept: %s\n", line.toUtf8().constData());
    tovik.terminate();
    tovik.waitForFinished(10000);
}

// Text typed through the RemoteDesktop portal, as a dictation is on GNOME: every character the
// user's layout types, shifted or not, lands in GTK 3, GTK 4 and Qt editors whole and in order,
// at the program's own key step.
TEST(PortalTyping, EveryCharacterOfTheLayoutLandsInOrder)
{
    ASSERT_EQ(tapShift(), QString());
    const QString work = qEnvironmentVariable("TOVIK_DESKTOP_WORK");
    readyForThePortal();
    PortalTyping typing;
    ASSERT_EQ(typing.start(), QString());
    const QString text = everyUsCharacter();
    plainKWrite();
    const OutsideEditor editors[] = {
        {"GTK 3 editor (mousepad)", QStringLiteral("mousepad"), {work + QStringLiteral("/typed-mousepad.txt")}},
        {"GTK 4 editor (gnome-text-editor)", QStringLiteral("gnome-text-editor"),
         {QStringLiteral("--standalone"), work + QStringLiteral("/typed-gnome-text-editor.txt")}},
        {"Qt editor (KWrite)", QStringLiteral("kwrite"), {work + QStringLiteral("/typed-kwrite.txt")}},
    };
    for (const OutsideEditor& program : editors) {
        SCOPED_TRACE(program.name);
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program.program, program.arguments);
        ASSERT_TRUE(process.waitForStarted(10000)) << program.program.toStdString() << " is missing (run scripts/setup.sh)";
        const qint64 pid = process.processId();
        ASSERT_TRUE(waitFor([&] { return Reader::active(pid) && !Reader::texts(pid).isEmpty(); }, 30)) << "no field of it in front";
        const PortalTyping::Typed typed = typing.type(text, [pid] { return Reader::focused(pid); });
        EXPECT_TRUE(typed.whole) << "sent \"" << text.toStdString() << "\", landed \"" << typed.landed.toStdString() << "\" ("
                                 << mistakes(text, typed.landed) << " mistakes)";
        std::printf("[figures] %s: every us character typed through the portal, %d mistakes in %lld, %.0f characters/s\n",
                    program.name, mistakes(text, typed.landed), qint64(text.size()), typed.seconds > 0 ? text.size() / typed.seconds : 0.0);
        process.kill();
        process.waitForFinished(10000);
    }
}

TEST(KdeHeldDictation, LandsInQtAndGtkEditorsAndNothingInAPasswordField)
{
    if (onGnome())
        GTEST_SKIP() << "GNOME 43 hears no held key: its dictations are toggled";
    // The fake input's desktop file first: KWin reads the desktop files once a program starts
    // (the editors below), and one written after that is not seen.
    KWinFakeInput keys;
    ASSERT_EQ(keys.error(), QString());
    FakeStatusWatcher watcher;
    ASSERT_TRUE(watcher.isRunning());
    const QString work = qEnvironmentVariable("TOVIK_DESKTOP_WORK");
    // Two dictations per editor, more where asked (TOVIK_DESKTOP_ROUNDS, for a run by hand).
    const int rounds = std::max(2, qEnvironmentVariableIntValue("TOVIK_DESKTOP_ROUNDS"));
    QStringList landed;
    const auto dictate = [&](const Editor& editor, int count) {
        int good = 0;
        for (int round = 0; round < count; ++round) {
            const QString fault = holdDictation(keys, editor, round);
            EXPECT_EQ(fault, QString()) << editor.name.toStdString() << ", dictation " << round + 1;
            good += fault.isEmpty() ? 1 : 0;
        }
        landed.append(QStringLiteral("%1: %2 of %3").arg(editor.name).arg(good).arg(count));
    };
    // Another program's editor, started into a window of its own (KWin focuses a new window),
    // dictated into and closed; `before` runs once its window is in front.
    const auto inOutside = [&](const OutsideEditor& program, const std::function<void()>& before) {
        SCOPED_TRACE(program.name);
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(work + u'/' + program.program + QStringLiteral(".out"));
        process.start(program.program, program.arguments);
        ASSERT_TRUE(process.waitForStarted(10000)) << program.program.toStdString() << " is missing (run scripts/setup.sh)";
        const qint64 pid = process.processId();
        ASSERT_TRUE(waitFor([&] { return Reader::active(pid) && !Reader::texts(pid).isEmpty(); }, 30))
            << "no field of it in front";
        before();
        // What the editor holds: its line edit's or its document's text, the longest of them.
        const auto text = [pid] {
            QStringList texts = Reader::texts(pid);
            std::sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
            return texts.value(0);
        };
        dictate({QString::fromUtf8(program.name), text, [pid] { return Reader::active(pid); }}, rounds);
        process.kill();
        process.waitForFinished(10000);
    };

    QProcess::execute(QStringLiteral("gdbus"),
                      {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), QStringLiteral("org.a11y.Bus"),
                       QStringLiteral("--object-path"), QStringLiteral("/org/a11y/bus"), QStringLiteral("--method"),
                       QStringLiteral("org.freedesktop.DBus.Properties.Set"), QStringLiteral("org.a11y.Status"),
                       QStringLiteral("IsEnabled"), QStringLiteral("<true>")});
    TovikSettings::defaults().setBool(QStringLiteral("didOnboard"), true);
    DefaultsStore::waitForWrites();
    QProcess tovik;
    const auto startTovik = [&] {
        tovik.setProcessChannelMode(QProcess::MergedChannels);
        tovik.setStandardOutputFile(work + QStringLiteral("/tovik.out"));
        tovik.start(qEnvironmentVariable("TOVIK_EXECUTABLE"), {QStringLiteral("--launched-at-login")});
        ASSERT_TRUE(waitFor([&] { return logCount(QStringLiteral("kglobalaccel: the trigger is bound (Right Super)")) > 0; }, 60));
    };
    // KWrite is open before Tovik starts (a session restored ahead of the autostart): Tovik saw
    // no focus change and finds the focus by walking the window, where Qt marks the status
    // bar's buttons and the view's frames focused with the text view.
    inOutside({"Qt 5 editor (KWrite), open before Tovik", QStringLiteral("kwrite"), {work + QStringLiteral("/kwrite.txt")}},
              startTovik);
    ASSERT_EQ(tovik.state(), QProcess::Running);

    QLineEdit own;
    own.setWindowTitle(QStringLiteral("Editor"));
    own.resize(500, 60);
    own.show();
    const auto ownFocused = [&] { return QGuiApplication::focusWindow() == own.windowHandle(); };
    ASSERT_TRUE(waitFor(ownFocused, 10)) << "the test's editor never got the focus";
    dictate({QStringLiteral("Qt 6 line edit"), [&] { return own.text(); }, ownFocused}, rounds);
    own.clear();
    own.setEchoMode(QLineEdit::Password);
    dictate({QStringLiteral("password field"), [&] { return own.text(); }, ownFocused, true}, 1);
    own.hide();

    const OutsideEditor outside[] = {
        {"Qt 5 line edit (kdialog)", QStringLiteral("kdialog"), {QStringLiteral("--inputbox"), QStringLiteral("Name")}},
        {"GTK 3 editor (mousepad)", QStringLiteral("mousepad"), {work + QStringLiteral("/mousepad.txt")}},
        {"GTK 4 editor (gnome-text-editor)", QStringLiteral("gnome-text-editor"),
         {QStringLiteral("--standalone"), work + QStringLiteral("/gnome-text-editor.txt")}},
    };
    for (const OutsideEditor& program : outside)
        inOutside(program, [] {});
    for (const QString& line : std::as_const(landed))
        std::printf("[figures] KDE: held dictations landed, History \"pasted\", clipboard back, focus kept: %s\n",
                    line.toUtf8().constData());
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
