// Tovik on GNOME (headless mutter, run by run_gnome_desktop.sh), where any window that maps takes
// the keyboard and no layer shell is offered, and on KDE Plasma (headless kwin_wayland, by
// run_kde_desktop.sh), whose panels are layer surfaces: an editor of the test's own holds the
// focus, and nothing of Tovik's takes it, not at its start (the start notice) nor during a
// dictation toggled as a desktop shortcut would (`tovik --trigger toggle`). On KDE the right
// Super key is bound through kglobalaccel, and dictations held on it land in editors of Qt 6,
// Qt 5 (KWrite, and kdialog's line edit), GTK 3 (mousepad) and GTK 4 (gnome-text-editor), each
// with the user's clipboard set by another program and given back, and a password field gets
// nothing. On GNOME, with the portal's consent given once in its dialog, dictations toggled the
// same way land in GTK 3 (mousepad), GTK 4 (gnome-text-editor) and Qt (KWrite) editors, typed
// key by key (History says so), the focus never leaving them, and a GTK password field gets
// nothing.

#include "desktop_editors.h"
#include "fake_status_watcher.h"
#include "kwin_fake_input.h"
#include "portal_desktop.h"
#include "portal_typing.h"
#include "support/test_support.h"
#include "wayland_clipboard.h"

#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace tovik::desktop {
namespace {

TEST(FocusKept, NothingOfTovikTakesTheEditorsFocus)
{
    // A panel to show the tray item in: without one, Tovik opens its main window at start.
    FakeStatusWatcher watcher;
    ASSERT_TRUE(watcher.isRunning());

    OwnEditor editor;
    ASSERT_EQ(tapShift(), QString());
    ASSERT_TRUE(waitFor([&] { return editor.focused(); }, 10)) << "the editor never got the focus";
    editor.clearChanges();

    // A user who went through onboarding, accessibility on: the program starts into the tray.
    std::unique_ptr<Program> tovik;
    ASSERT_EQ(startTovik(tovik, QStringLiteral("tovik.out")), QString());
    if (onGnome()) {
        EXPECT_TRUE(logText().contains(QStringLiteral("the pill is not shown, notices go to the desktop's notifications")));
        // The start notice (this desktop lets Tovik neither type nor set the clipboard) has gone out.
        EXPECT_TRUE(waitFor([&] { return logText().contains(QStringLiteral("Notice: ")); }, 10));
    } else {
        EXPECT_TRUE(logText().contains(QStringLiteral("Wayland: panels on layer-shell surfaces")));
        // KDE's portal binds nothing for a program it cannot name: kglobalaccel, which KWin
        // hosts, binds the key for anyone, and its answer names the key it bound.
        EXPECT_TRUE(logText().contains(QStringLiteral("Wayland: keys via kglobalaccel")));
        EXPECT_TRUE(waitFor([&] { return logText().contains(QStringLiteral("kglobalaccel: the trigger is bound (Right Super)")); }, 10));
        EXPECT_FALSE(logText().contains(QStringLiteral("refused")));
    }
    pause(1.5);
    EXPECT_EQ(editor.focusChanges(), QStringList()) << "at Tovik's start";

    trigger(QStringLiteral("toggle"));
    EXPECT_TRUE(waitFor([&] { return logText().contains(QStringLiteral("Trigger → [startListening]")); }, 10));
    pause(1.5);
    EXPECT_EQ(editor.focusChanges(), QStringList()) << "while listening";
    trigger(QStringLiteral("toggle"));
    EXPECT_TRUE(waitFor([&] { return logText().contains(QStringLiteral("Trigger → [finish]")); }, 10));
    pause(3);
    EXPECT_EQ(editor.focusChanges(), QStringList()) << "after the dictation";
    EXPECT_TRUE(editor.focused());
}

// The modes History gave the dictations, oldest first.
QStringList historyModes()
{
    QStringList out;
    for (const QJsonObject& row : dictationRows({QStringLiteral("insertionMode")}))
        out.append(row.value(QStringLiteral("insertionMode")).toString());
    return out;
}

// How the dictations of a desktop are made and what History is to say of one that landed.
struct Dictating {
    const char* how; // "the held key", "the toggle"
    std::function<void()> start;
    std::function<void()> end;
    QString landedMode;
    // The user's clipboard is set by another program before each one, and must come back.
    bool userClipboard = false;
};

// One dictation into the editor in front while a clip plays into the microphone, its focus read
// through accessibility before, during and after; the test's event loop runs all along, as a
// user's editor's does. Returns what went wrong, empty when nothing did.
QString dictate(const Dictating& how, const Editor& editor, int round)
{
    const Clip& clip = readingClip(round);
    const QString user = QStringLiteral("the user's own clipboard, %1 %2").arg(editor.name).arg(round);
    if (how.userClipboard && !copyToClipboard(user))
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
    how.start();
    if (!waitFor([&] { return logCount(QStringLiteral("Trigger → [startListening]")) > starts; }, 5))
        faults.append(QString::fromUtf8(how.how) + QStringLiteral(" started no dictation"));
    const std::unique_ptr<QProcess> player = playClip(clip);
    waitFor([&] { return watch() || player->state() == QProcess::NotRunning; }, 30);
    waitFor(watch, 0.5);
    if (logCount(QStringLiteral("Trigger → [finish]")) != finishes)
        faults.append(QStringLiteral("the dictation ended before it was ended"));
    how.end();
    if (!waitFor([&] { return logCount(QStringLiteral("Trigger → [finish]")) > finishes; }, 5))
        faults.append(QString::fromUtf8(how.how) + QStringLiteral(" did not end the dictation"));
    // Done once History holds it: the editor is left alone until then.
    if (!waitFor([&] { return watch() || historyModes().size() > records; }, 30))
        return (faults << QStringLiteral("no dictation was recorded")).join(QStringLiteral("; "));
    const QString mode = historyModes().value(records);
    if (editor.password) {
        waitFor(watch, 2);
        if (editor.text() != before)
            faults.append(QStringLiteral("the password field got \"%1\"").arg(editor.text()));
        if (mode == how.landedMode)
            faults.append(QStringLiteral("History says %1 into a password field").arg(mode));
    } else {
        // A text typed key by key is let arrive.
        const auto grown = [&] {
            watch();
            const QString added = editor.text().mid(before.size()).toLower();
            return std::any_of(clip.words.begin(), clip.words.end(), [&](const QString& w) { return added.contains(w); });
        };
        if (!waitFor(grown, 15) || !editor.text().startsWith(before))
            faults.append(QStringLiteral("the editor went from \"%1\" to \"%2\" (History: %3)").arg(before, editor.text(), mode));
        if (mode != how.landedMode)
            faults.append(QStringLiteral("History says %1; the editor went from \"%2\" to \"%3\"").arg(mode, before, editor.text()));
        waitFor(watch, 0.5);
    }
    if (how.userClipboard && !waitFor([&] { return clipboardText() == user; }, 5))
        faults.append(QStringLiteral("the clipboard holds \"%1\"").arg(clipboardText().value_or(QStringLiteral("(nothing)"))));
    if (!focusKept)
        faults.append(QStringLiteral("the editor lost the focus"));
    if (logCount(QStringLiteral(", focus moved)")) > moved)
        faults.append(QStringLiteral("Tovik saw the focus move"));
    return faults.join(QStringLiteral("; "));
}

// Dictations into each editor, two each or more where asked (TOVIK_DESKTOP_ROUNDS, for a run by
// hand), their count of good ones kept for the figures.
class Rounds {
public:
    explicit Rounds(Dictating how)
        : m_how(std::move(how))
    {
    }
    void into(const Editor& editor, std::optional<int> count = std::nullopt)
    {
        const int n = count.value_or(std::max(2, qEnvironmentVariableIntValue("TOVIK_DESKTOP_ROUNDS")));
        int good = 0;
        for (int round = 0; round < n; ++round) {
            const QString fault = dictate(m_how, editor, round);
            EXPECT_EQ(fault, QString()) << editor.name.toStdString() << ", dictation " << round + 1;
            good += fault.isEmpty() ? 1 : 0;
        }
        m_landed.append(QStringLiteral("%1: %2 of %3").arg(editor.name).arg(good).arg(n));
    }
    // Another program's editor, opened, dictated into and closed; `before` runs once its
    // window is in front.
    void intoOutside(const OutsideEditor& outside, bool password = false, std::optional<int> count = std::nullopt,
                     const std::function<void()>& before = {})
    {
        SCOPED_TRACE(outside.name);
        QString error;
        const std::unique_ptr<Program> program = openOutside(outside, error);
        ASSERT_EQ(error, QString());
        if (before)
            before();
        into(editorOf(outside, *program, password), count);
        program->kill();
    }
    void print(const char* what) const
    {
        for (const QString& line : m_landed)
            std::printf("[figures] %s: %s\n", what, line.toUtf8().constData());
    }

private:
    Dictating m_how;
    QStringList m_landed;
};

// Run on a GNOME desktop of its own (test_desktop_gnome_dictation): GNOME 43's portal keeps no
// consent for the keyboard alone, so the dialog would come again at the next start of Tovik.
// On mutter Tovik types through the RemoteDesktop portal: there is no data control, so no
// clipboard of the user's is taken to give back, and History says the text was typed.
TEST(GnomeToggledDictation, LandsInGtkAndQtEditorsAndNothingInAPasswordField)
{
    if (!onGnome())
        GTEST_SKIP() << "held on KDE Plasma (KdeHeldDictation)";
    FakeStatusWatcher watcher;
    ASSERT_TRUE(watcher.isRunning());
    ASSERT_EQ(tapShift(), QString());
    readyForThePortal();
    std::unique_ptr<Program> tovik;
    ASSERT_EQ(startTovik(tovik, QStringLiteral("tovik-gnome.out")), QString());
    ASSERT_EQ(giveConsent(), QString());
    ASSERT_TRUE(waitFor([&] { return logText().contains(QStringLiteral("RemoteDesktop portal: the keyboard is ours")); }, 20))
        << logText().right(2000).toStdString();

    Rounds rounds({"the toggle", [] { trigger(QStringLiteral("toggle")); }, [] { trigger(QStringLiteral("toggle")); },
                   QStringLiteral("typed")});
    const QString work = workFolder();
    const OutsideEditor editors[] = {
        {"GTK 3 editor (mousepad)", QStringLiteral("mousepad"), {work + QStringLiteral("/mousepad.txt")}},
        {"GTK 4 editor (gnome-text-editor)", QStringLiteral("gnome-text-editor"),
         {QStringLiteral("--standalone"), work + QStringLiteral("/gnome-text-editor.txt")}},
        {"Qt editor (KWrite)", QStringLiteral("kwrite"), {work + QStringLiteral("/kwrite.txt")}},
    };
    for (const OutsideEditor& outside : editors)
        rounds.intoOutside(outside);
    rounds.intoOutside({"GTK 3 password field (zenity)", QStringLiteral("zenity"), {QStringLiteral("--password")}}, true, 1);
    rounds.print("GNOME: toggled dictations landed, History \"typed\", focus kept");
}

// Text typed through the RemoteDesktop portal, as a dictation is on GNOME: every character the
// user's layout types, shifted or not, lands in GTK 3, GTK 4 and Qt editors whole and in order,
// at the program's own key step.
TEST(PortalTyping, EveryCharacterOfTheLayoutLandsInOrder)
{
    ASSERT_EQ(tapShift(), QString());
    const QString work = workFolder();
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
    for (const OutsideEditor& outside : editors) {
        SCOPED_TRACE(outside.name);
        QString error;
        const std::unique_ptr<Program> program = openOutside(outside, error);
        ASSERT_EQ(error, QString());
        const qint64 pid = program->pid();
        const PortalTyping::Typed typed = typing.type(text, [pid] { return Reader::focused(pid); });
        EXPECT_TRUE(typed.whole) << "sent \"" << text.toStdString() << "\", landed \"" << typed.landed.toStdString() << "\" ("
                                 << mistakes(text, typed.landed) << " mistakes)";
        std::printf("[figures] %s: every us character typed through the portal, %d mistakes in %lld, %.0f characters/s\n",
                    outside.name, mistakes(text, typed.landed), qint64(text.size()), typed.seconds > 0 ? text.size() / typed.seconds : 0.0);
        program->kill();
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
    Rounds rounds({"the held key", [&] { keys.key(KEY_RIGHTMETA, true); }, [&] { keys.key(KEY_RIGHTMETA, false); },
                   QStringLiteral("pasted"), true});
    const QString work = workFolder();

    std::unique_ptr<Program> tovik;
    const auto startTovikNow = [&] {
        ASSERT_EQ(startTovik(tovik, QStringLiteral("tovik.out")), QString());
        ASSERT_TRUE(waitFor([&] { return logCount(QStringLiteral("kglobalaccel: the trigger is bound (Right Super)")) > 0; }, 60));
    };
    // KWrite is open before Tovik starts (a session restored ahead of the autostart): Tovik saw
    // no focus change and finds the focus by walking the window, where Qt marks the status
    // bar's buttons and the view's frames focused with the text view.
    rounds.intoOutside({"Qt 5 editor (KWrite), open before Tovik", QStringLiteral("kwrite"), {work + QStringLiteral("/kwrite.txt")}},
                       false, std::nullopt, startTovikNow);
    ASSERT_TRUE(tovik && tovik->isRunning());

    {
        OwnEditor own;
        ASSERT_TRUE(waitFor([&] { return own.focused(); }, 10)) << "the test's editor never got the focus";
        rounds.into(own.editor(QStringLiteral("Qt 6 line edit")));
        own.edit().clear();
        own.edit().setEchoMode(QLineEdit::Password);
        rounds.into(own.editor(QStringLiteral("password field"), true), 1);
    }

    const OutsideEditor outside[] = {
        {"Qt 5 line edit (kdialog)", QStringLiteral("kdialog"), {QStringLiteral("--inputbox"), QStringLiteral("Name")}},
        {"GTK 3 editor (mousepad)", QStringLiteral("mousepad"), {work + QStringLiteral("/mousepad.txt")}},
        {"GTK 4 editor (gnome-text-editor)", QStringLiteral("gnome-text-editor"),
         {QStringLiteral("--standalone"), work + QStringLiteral("/gnome-text-editor.txt")}},
    };
    for (const OutsideEditor& program : outside)
        rounds.intoOutside(program);
    rounds.print("KDE: held dictations landed, History \"pasted\", clipboard back, focus kept");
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
