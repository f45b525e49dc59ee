// The program itself on the Wayland desktop: Tovik started natively (Qt's Wayland
// platform), the trigger key pressed and held through the test's virtual keyboard so it
// goes through the compositor's binding as a user's key does, speech played into the
// virtual microphone, and what arrived read back: the GTK editor through accessibility, the
// terminals from their files, the clipboard with wl-paste.

#include "desktop_accessibility.h"
#include "wayland_desktop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <atspi/atspi.h>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <algorithm>
#include <cstdio>

namespace tovik::desktop {
namespace {

const QString librivox = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");
const QString userText = QStringLiteral("the user's own clipboard on Wayland");

// A clip, and words of its reading that the on-device engine recognises.
struct Clip {
    QString id;
    QStringList words;
    QString file() const { return librivox + id + QStringLiteral(".wav"); }
};

const QList<Clip> clips{
    {QStringLiteral("0870"), {QStringLiteral("leisure"), QStringLiteral("consider"), QStringLiteral("power")}},
    {QStringLiteral("0880"), {QStringLiteral("young"), QStringLiteral("man")}},
    {QStringLiteral("0890"), {QStringLiteral("rather"), QStringLiteral("selfish"), QStringLiteral("cold")}},
    {QStringLiteral("0920"), {QStringLiteral("married"), QStringLiteral("woman"), QStringLiteral("respectable")}},
    {QStringLiteral("0930"), {QStringLiteral("might"), QStringLiteral("even"), QStringLiteral("made")}},
};

struct Record {
    QString inserted;
    QString mode;
    double micReady = -1;
};

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool heard(const Record& record, const Clip& clip)
{
    const QString lowered = record.inserted.toLower();
    return std::any_of(clip.words.begin(), clip.words.end(), [&](const QString& w) { return lowered.contains(w); });
}

class WaylandDictation : public testing::Test {
protected:
    struct Session {
        std::unique_ptr<Program> tovik;
        QList<double> micReady;
        QList<double> editorInserted; // seconds from the key's release to the text in the editor
        QElapsedTimer clock;
        qint64 keyUpAt = 0;
        bool focusKept = true; // the target kept the keyboard focus through every dictation
        bool pillShown = false; // the pill showed at its place during a held dictation
        bool pillWindow = false; // ... as a window of the compositor's tree
    };
    static inline std::unique_ptr<Session> s;
    static inline QString setupError;

    static WaylandApps& apps() { return waylandApps(); }
    static VirtualKeyboard& keyboard() { return *apps().keyboard; }

    static void SetUpTestSuite()
    {
        s = std::make_unique<Session>();
        s->clock.start();
        if (!apps().error.isEmpty()) {
            setupError = QStringLiteral("the desktop did not start: ") + apps().error;
            return;
        }
        QStringList arguments{QStringLiteral("QT_QPA_PLATFORM=wayland"), qEnvironmentVariable("TOVIK_EXECUTABLE")};
        arguments += apps().tovikArguments;
        s->tovik = std::make_unique<Program>(QStringLiteral("env"), arguments, workFolder() + QStringLiteral("/tovik.out"));
        // The services are chosen and logged before the start is done.
        if (!waitFor([] { return logCount(QStringLiteral("Tovik launched")) > 0 || !s->tovik->isRunning(); }, 60)) {
            setupError = QStringLiteral("Tovik did not finish its start on Wayland");
            return;
        }
        // Where the desktop shows no tray, the main window opens at start and takes the
        // focus; each dictation gives it back to its target.
        waitFor([] { return showsWindow(s->tovik->pid()); }, 5);
        if (!s->tovik->isRunning())
            setupError = QStringLiteral("Tovik ended at start on Wayland");
        else if (logCount(QStringLiteral("Wayland: keys via")) == 0)
            setupError = QStringLiteral("Tovik chose no Wayland services at start (its log has no \"Wayland: keys via\" line)");
        else if (logCount(QStringLiteral("sway IPC unavailable")) > 0)
            setupError = QStringLiteral("Tovik could not bind its trigger over sway's IPC");
    }

    static void TearDownTestSuite()
    {
        if (s && !s->micReady.isEmpty())
            std::printf("[figures] Wayland (sway): key-down to first sample: median %.0f ms over %lld presses\n",
                        median(s->micReady) * 1000, static_cast<long long>(s->micReady.size()));
        if (s && !s->editorInserted.isEmpty())
            std::printf("[figures] Wayland (sway): key-up to text in the GTK editor: median %.0f ms over %lld clips\n",
                        median(s->editorInserted) * 1000, static_cast<long long>(s->editorInserted.size()));
        s.reset();
    }

    void SetUp() override
    {
        if (!setupError.isEmpty())
            FAIL() << setupError.toStdString();
        ASSERT_TRUE(s->tovik->isRunning()) << "Tovik ended";
    }

    static QList<Record> records()
    {
        QList<Record> out;
        for (const QJsonObject& o :
             dictationRows({QStringLiteral("insertedText"), QStringLiteral("insertionMode"), QStringLiteral("latMicReady")}))
            out.append({o.value(QStringLiteral("insertedText")).toString(), o.value(QStringLiteral("insertionMode")).toString(),
                        o.value(QStringLiteral("latMicReady")).toDouble(-1)});
        return out;
    }

    static void trigger(bool down)
    {
        keyboard().key(KEY_RIGHTMETA, down);
        if (!down)
            s->keyUpAt = s->clock.nsecsElapsed();
    }

    // Two quick taps of the trigger: hands-free starts.
    static void doubleTap()
    {
        for (int tap = 0; tap < 2; ++tap) {
            trigger(true);
            pause(0.08);
            trigger(false);
            pause(0.1);
        }
    }

    // Presses the trigger with the clip played into the microphone at the same moment, holds
    // it while the clip plays and `hold` seconds more, and lets go, watching that the window
    // in front keeps the focus meanwhile. True when the program saw the press.
    static bool press(const std::optional<Clip>& clip, double hold)
    {
        const int downs = logCount(QStringLiteral("Right Super down"));
        const qint64 front = focusedPid();
        if (front <= 0)
            return false;
        QProcess player;
        if (clip)
            player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"), clip->file()});
        // The pill stands on the bottom edge of the 1280 x 800 screen, centred (400 x 124).
        const QRect pillPlace(440, 800 - 124, 400, 124);
        const QImage before = screenshot(pillPlace);
        trigger(true);
        const auto watchFocus = [&] {
            s->focusKept = s->focusKept && focusedPid() == front;
            s->pillWindow = s->pillWindow || showsWindow(s->tovik->pid(), QStringLiteral("Tovik panel"));
            return false;
        };
        if (clip)
            waitFor([&] { return watchFocus() || player.state() == QProcess::NotRunning; }, 60);
        waitFor(watchFocus, hold);
        const QImage during = screenshot(pillPlace);
        s->pillShown = s->pillShown || (!before.isNull() && !during.isNull() && during != before);
        trigger(false);
        return waitFor([&] { return logCount(QStringLiteral("Right Super down")) > downs; }, 30);
    }

    // One held dictation into a window; the record it left. Into the editor, the time from
    // the key's release until its text grew goes into the figures.
    static std::optional<Record> dictate(qint64 pid, const Clip& clip)
    {
        if (!copyToClipboard(userText)) {
            ADD_FAILURE() << "wl-copy did not set the user's clipboard";
            return std::nullopt;
        }
        if (!focusWindow(pid)) {
            ADD_FAILURE() << "the compositor did not focus the target";
            return std::nullopt;
        }
        const qsizetype before = records().size();
        const bool editor = pid == apps().editor->pid();
        const qsizetype characters = editor ? editorText().value_or(QString()).size() : -1;
        if (!press(clip, 0.5))
            return std::nullopt;
        if (editor) {
            QElapsedTimer arrival;
            arrival.start();
            while (editorText().value_or(QString()).size() <= characters && arrival.elapsed() < 30000)
                QThread::msleep(2);
            if (editorText().value_or(QString()).size() > characters)
                s->editorInserted.append(double(s->clock.nsecsElapsed() - s->keyUpAt) / 1e9);
        }
        QList<Record> after;
        if (!waitFor([&] { return (after = records()).size() > before; }, 60))
            return std::nullopt;
        if (after.last().micReady >= 0)
            s->micReady.append(after.last().micReady);
        return after.last();
    }
};

TEST_F(WaylandDictation, HeldDictationsLandInTheEditorFootAndXtermAndTheClipboardComesBack)
{
    const struct {
        const char* name;
        qint64 pid;
        Clip clip;
        std::function<QString()> received;
    } targets[]{
        {"GTK editor", apps().editor->pid(), clips[0], [] { return editorText().value_or(QString()); }},
        {"GTK editor", apps().editor->pid(), clips[2], [] { return editorText().value_or(QString()); }},
        {"GTK editor", apps().editor->pid(), clips[3], [] { return editorText().value_or(QString()); }},
        {"foot", apps().foot->pid(), clips[4], [] { return readFile(footFile()); }},
        {"xterm (XWayland)", apps().xterm->pid(), clips[1], [] { return readFile(xtermFile()); }},
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(std::string(target.name) + " " + target.clip.id.toStdString());
        const auto record = dictate(target.pid, target.clip);
        ASSERT_TRUE(record) << "no dictation was recorded\n" << logText().right(2000).toStdString();
        EXPECT_EQ(record->mode, QStringLiteral("pasted"));
        EXPECT_TRUE(heard(*record, target.clip)) << record->inserted.toStdString();
        const QString typed = record->inserted.trimmed();
        EXPECT_TRUE(waitFor([&] { return target.received().contains(typed); }, 15))
            << "missing: " << typed.toStdString() << "\nreceived: " << target.received().toStdString();
        EXPECT_TRUE(waitFor([] { return clipboardText() == userText; }, 10))
            << "the clipboard was not given back: " << clipboardText().value_or(QStringLiteral("(nothing)")).toStdString();
    }
    EXPECT_TRUE(s->pillShown) << "the pill did not show at its place while the key was held";
    // sway offers layer shell: the pill stands on a layer surface, no window of the tree.
    EXPECT_GT(logCount(QStringLiteral("Wayland: panels on layer-shell surfaces")), 0);
    EXPECT_FALSE(s->pillWindow) << "the pill showed as a window although layer shell is offered";
    EXPECT_TRUE(s->focusKept) << "the pill took the keyboard focus during a dictation";
}

// The other toolkits' editors, each started into a window of its own and dictated into twice
// with the user's clipboard set fresh by wl-copy before each: GTK 4 (gnome-text-editor) and
// Qt (KWrite), their texts read through accessibility.
TEST_F(WaylandDictation, HeldDictationsLandInGtk4AndQtEditorsAndTheClipboardComesBack)
{
    const QString work = workFolder() + QLatin1Char('/');
    const struct {
        const char* name;
        QStringList command;
    } editors[]{
        {"GTK 4 editor (gnome-text-editor)",
         {QStringLiteral("GDK_BACKEND=wayland"), QStringLiteral("gnome-text-editor"), QStringLiteral("--standalone"),
          work + QStringLiteral("gnome-text-editor.txt")}},
        {"Qt editor (KWrite)", {QStringLiteral("QT_QPA_PLATFORM=wayland"), QStringLiteral("kwrite"), work + QStringLiteral("kwrite.txt")}},
    };
    for (const auto& editor : editors) {
        SCOPED_TRACE(editor.name);
        Program program(QStringLiteral("env"), editor.command, work + QString::fromUtf8(editor.name).section(u' ', 0, 1) + QStringLiteral(".log"));
        // Its document's text, the longest text area it shows.
        const auto text = [&] {
            QStringList texts = textsOf(program.pid());
            std::sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
            return texts.value(0);
        };
        ASSERT_TRUE(waitFor([&] { return showsWindow(program.pid()) && !textsOf(program.pid()).isEmpty(); }, 30))
            << "no window with a text area in the compositor's tree";
        int landed = 0;
        for (const Clip& clip : {clips[1], clips[4]}) {
            SCOPED_TRACE(clip.id.toStdString());
            const QString before = text();
            const auto record = dictate(program.pid(), clip);
            ASSERT_TRUE(record) << "no dictation was recorded\n" << logText().right(2000).toStdString();
            EXPECT_EQ(record->mode, QStringLiteral("pasted"));
            EXPECT_TRUE(heard(*record, clip)) << record->inserted.toStdString();
            const QString typed = record->inserted.trimmed();
            const bool arrived = waitFor([&] { return text().startsWith(before) && text().contains(typed); }, 15);
            EXPECT_TRUE(arrived) << "missing: " << typed.toStdString() << "\nreceived: " << text().toStdString();
            const bool back = waitFor([] { return clipboardText() == userText; }, 10);
            EXPECT_TRUE(back) << "the clipboard was not given back: " << clipboardText().value_or(QStringLiteral("(nothing)")).toStdString();
            landed += arrived && back && record->mode == QStringLiteral("pasted") ? 1 : 0;
        }
        std::printf("[figures] Wayland (sway): held dictations landed, History \"pasted\", clipboard back: %s: %d of 2\n", editor.name,
                    landed);
        program.stop();
    }
    EXPECT_TRUE(s->focusKept) << "the target lost the keyboard focus during a dictation";
}

TEST_F(WaylandDictation, AWordSpokenAtTheMomentOfThePressArrives)
{
    // "He was not an ill disposed young man": its first word starts at once.
    for (int i = 0; i < 2; ++i) {
        const auto record = dictate(apps().editor->pid(), clips[1]);
        ASSERT_TRUE(record);
        EXPECT_TRUE(record->inserted.trimmed().startsWith(QStringLiteral("he "), Qt::CaseInsensitive))
            << record->inserted.toStdString();
    }
}

// A user's hand rests on other keys while holding the trigger: a modifier tapped during the
// hold must not leave the dictation without an end.
TEST_F(WaylandDictation, AKeyTappedDuringTheHoldKeepsTheRelease)
{
    const int taps = logCount(QStringLiteral("a key was tapped during the hold"));
    ASSERT_TRUE(copyToClipboard(userText));
    ASSERT_TRUE(focusWindow(apps().editor->pid()));
    const qsizetype before = records().size();
    const int ups = logCount(QStringLiteral("Right Super up"));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"), clips[1].file()});
    trigger(true);
    pause(0.5);
    keyboard().chord({}, KEY_LEFTSHIFT);
    ASSERT_TRUE(waitFor([&] { return player.state() == QProcess::NotRunning; }, 60));
    pause(0.3);
    trigger(false);
    // sway reports a release only when its key was the last one pressed, so this one never
    // comes; the program saw the tap and takes the next press as the end of the hold.
    pause(0.5);
    EXPECT_TRUE(waitFor([&] { return logCount(QStringLiteral("a key was tapped during the hold")) > taps; }, 5)) << "the tap was not seen";
    trigger(true);
    pause(0.1);
    trigger(false);
    EXPECT_TRUE(waitFor([&] { return logCount(QStringLiteral("Right Super up")) > ups; }, 10)) << "the release was not seen";
    QList<Record> after;
    ASSERT_TRUE(waitFor([&] { return (after = records()).size() > before; }, 30)) << "the dictation did not end";
    EXPECT_TRUE(heard(after.last(), clips[1])) << after.last().inserted.toStdString();
    EXPECT_TRUE(waitFor([] { return clipboardText() == userText; }, 10)) << "the clipboard was not given back";
}

// Escape is bound only while a dictation is live: it cancels and nothing is typed; afterwards
// the key is the user's again and reaches the terminal. Hands-free leaves the trigger up;
// a hold has it down (Super held) while Escape is pressed.
void escapeCancels(bool held)
{
    ASSERT_TRUE(focusWindow(waylandApps().foot->pid()));
    const QString before = readFile(footFile());
    const int cancels = logCount(QStringLiteral("cancel(escape)"));
    const int downs = logCount(QStringLiteral("Right Super down"));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"), clips[1].file()});
    VirtualKeyboard& keyboard = *waylandApps().keyboard;
    for (int tap = 0; tap < (held ? 1 : 2); ++tap) {
        keyboard.key(KEY_RIGHTMETA, true);
        pause(held ? 1.0 : 0.08);
        if (!held) {
            keyboard.key(KEY_RIGHTMETA, false);
            pause(0.1);
        }
    }
    ASSERT_TRUE(waitFor([&] { return logCount(QStringLiteral("Right Super down")) >= downs + (held ? 1 : 2); }, 10));
    pause(0.5);
    keyboard.chord({}, KEY_ESC);
    EXPECT_TRUE(waitFor([&] { return logCount(QStringLiteral("cancel(escape)")) > cancels; }, 10)) << "Escape did not cancel";
    if (held)
        keyboard.key(KEY_RIGHTMETA, false);
    player.waitForFinished(30000);
    pause(1.0);
    EXPECT_EQ(readFile(footFile()), before) << "something reached the terminal";

    EXPECT_TRUE(waitFor(
        [&] {
            keyboard.chord({}, KEY_ESC);
            return waitFor([&] { return readFile(footFile()).endsWith(QChar(0x1b)); }, 0.5);
        },
        10))
        << "Escape stayed bound after the dictation";
}

TEST_F(WaylandDictation, EscapeCancelsHandsFreeAndIsTheUsersAgainAfter)
{
    escapeCancels(false);
}

TEST_F(WaylandDictation, EscapeCancelsAHoldAndIsTheUsersAgainAfter)
{
    escapeCancels(true);
}

// The command a desktop's own shortcut runs (GNOME's custom shortcuts bind a toggle): two
// runs of `tovik --trigger toggle` around the speech make a dictation into the editor.
TEST_F(WaylandDictation, TheTriggerCommandDictatesIntoTheEditor)
{
    ASSERT_TRUE(copyToClipboard(userText));
    ASSERT_TRUE(focusWindow(apps().editor->pid()));
    const qsizetype before = records().size();
    const auto toggle = [] {
        QProcess command;
        command.start(qEnvironmentVariable("TOVIK_EXECUTABLE"), {QStringLiteral("--trigger"), QStringLiteral("toggle")});
        return command.waitForFinished(10000) && command.exitCode() == 0;
    };
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"), clips[4].file()});
    ASSERT_TRUE(toggle()) << "the running copy did not take the hand-over";
    ASSERT_TRUE(waitFor([&] { return player.state() == QProcess::NotRunning; }, 60));
    pause(0.5);
    ASSERT_TRUE(toggle());
    QList<Record> after;
    ASSERT_TRUE(waitFor([&] { return (after = records()).size() > before; }, 60)) << "no dictation was recorded";
    EXPECT_EQ(after.last().mode, QStringLiteral("pasted"));
    EXPECT_TRUE(heard(after.last(), clips[4])) << after.last().inserted.toStdString();
    const QString typed = after.last().inserted.trimmed();
    EXPECT_TRUE(waitFor([&] { return editorText().value_or(QString()).contains(typed); }, 15)) << typed.toStdString();
    EXPECT_TRUE(waitFor([] { return clipboardText() == userText; }, 10)) << "the clipboard was not given back";
}

// Hands-free (a double tap), ended by a tap of the key: the text lands in the editor.
TEST_F(WaylandDictation, HandsFreeEndedByTheKeyLandsInTheEditor)
{
    ASSERT_TRUE(focusWindow(apps().editor->pid()));
    ASSERT_TRUE(copyToClipboard(userText));
    const qsizetype before = records().size();
    const int downs = logCount(QStringLiteral("Right Super down"));
    doubleTap();
    ASSERT_TRUE(waitFor([&] { return logCount(QStringLiteral("Right Super down")) >= downs + 2; }, 30));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"), clips[1].file()});
    ASSERT_TRUE(waitFor([&] {
        s->focusKept = s->focusKept && focusedPid() == apps().editor->pid();
        return player.state() == QProcess::NotRunning;
    }, 60));
    pause(0.3);
    EXPECT_EQ(records().size(), before) << "the dictation ended before the key did";
    trigger(true);
    pause(0.1);
    trigger(false);

    QList<Record> after;
    ASSERT_TRUE(waitFor([&] { return (after = records()).size() > before; }, 60)) << "the key did not end hands-free";
    EXPECT_EQ(after.last().mode, QStringLiteral("pasted"));
    EXPECT_TRUE(heard(after.last(), clips[1])) << after.last().inserted.toStdString();
    const QString typed = after.last().inserted.trimmed();
    EXPECT_TRUE(waitFor([&] { return editorText().value_or(QString()).contains(typed); }, 15)) << typed.toStdString();
    EXPECT_TRUE(waitFor([] { return clipboardText() == userText; }, 10)) << "the clipboard was not given back";
    EXPECT_TRUE(s->focusKept) << "the pill took the keyboard focus during hands-free";
}

// What a screen reader takes from a process: the names of the elements its accessible-name
// and showing events come from, as a listener on the accessibility bus receives them.
class HeardNames {
public:
    explicit HeardNames(qint64 pid)
        : m_pid(pid)
        , m_listener(atspi_event_listener_new(
              [](AtspiEvent* event, void* self) {
                  auto* me = static_cast<HeardNames*>(self);
                  if (event->source && atspi_accessible_get_process_id(event->source, nullptr) == guint(me->m_pid))
                      me->m_names << nameOf(event->source);
                  g_boxed_free(ATSPI_TYPE_EVENT, event); // each call has its own copy
              },
              this, nullptr))
    {
        for (const char* kind : {"object:property-change:accessible-name", "object:state-changed:showing"})
            atspi_event_listener_register(m_listener, kind, nullptr);
    }
    ~HeardNames()
    {
        atspi_event_listener_deregister(m_listener, "object:property-change:accessible-name", nullptr);
        atspi_event_listener_deregister(m_listener, "object:state-changed:showing", nullptr);
        g_object_unref(m_listener);
    }
    bool heard(const QString& name) const { return m_names.contains(name); }
    QString all() const { return m_names.join(QStringLiteral(" | ")); }

private:
    qint64 m_pid;
    AtspiEventListener* m_listener;
    QStringList m_names;
};

// A named button of a process, with its role, whether it shows and its actions' names.
struct FoundButton {
    AtspiAccessible* node = nullptr;
    bool showing = false;
    QStringList actions;
    ~FoundButton()
    {
        if (node)
            g_object_unref(node);
    }
};

void findButton(qint64 pid, const QString& name, FoundButton& out)
{
    walkApplication(pid, [&](AtspiAccessible* node) {
        if (atspi_accessible_get_role(node, nullptr) != ATSPI_ROLE_PUSH_BUTTON || nameOf(node) != name)
            return false;
        out.node = static_cast<AtspiAccessible*>(g_object_ref(node));
        AtspiStateSet* states = atspi_accessible_get_state_set(node);
        out.showing = states && atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
        if (states)
            g_object_unref(states);
        if (AtspiAction* action = atspi_accessible_get_action_iface(node)) {
            for (int i = 0, n = atspi_action_get_n_actions(action, nullptr); i < n; ++i) {
                gchar* named = atspi_action_get_action_name(action, i, nullptr);
                out.actions << QString::fromUtf8(named ? named : "");
                g_free(named);
            }
            g_object_unref(action);
        }
        return true;
    });
}

// The pill on its layer surface, as a screen reader meets it: what it says reaches a listener
// on the accessibility bus, its buttons are in the application's tree by name, and pressing
// one through its action ends the dictation, whose text lands in the editor.
TEST_F(WaylandDictation, AScreenReaderHearsThePillAndPressesItsButton)
{
    const qint64 pid = s->tovik->pid();
    HeardNames heard(pid);
    ASSERT_TRUE(focusWindow(apps().editor->pid()));
    ASSERT_TRUE(copyToClipboard(userText));
    const qsizetype before = records().size();
    const int downs = logCount(QStringLiteral("Right Super down"));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"), clips[2].file()});
    doubleTap();
    ASSERT_TRUE(waitFor([&] { return logCount(QStringLiteral("Right Super down")) >= downs + 2; }, 30));
    EXPECT_TRUE(waitFor([&] { return heard.heard(QStringLiteral("Listening hands-free")); }, 10))
        << "the pill's state reached no listener; heard: " << heard.all().toStdString();

    FoundButton stop;
    EXPECT_TRUE(waitFor([&] { findButton(pid, QStringLiteral("Stop and insert"), stop); return stop.node != nullptr; }, 10))
        << "the pill's button is not in the tree:\n" << shownElements(pid);
    FoundButton cancel;
    findButton(pid, QStringLiteral("Cancel"), cancel);
    EXPECT_TRUE(cancel.node) << "the pill's Cancel button is not in the tree";
    ASSERT_TRUE(stop.node);
    EXPECT_TRUE(stop.showing) << "the pill's button is in the tree but not showing";
    ASSERT_TRUE(stop.actions.contains(QStringLiteral("press"), Qt::CaseInsensitive)) << stop.actions.join(u',').toStdString();
    EXPECT_TRUE(waitFor([&] { return player.state() == QProcess::NotRunning; }, 60));
    pause(0.3);
    EXPECT_EQ(records().size(), before) << "the dictation ended before the button was pressed";

    AtspiAction* action = atspi_accessible_get_action_iface(stop.node);
    ASSERT_TRUE(action);
    EXPECT_TRUE(atspi_action_do_action(action, 0, nullptr));
    g_object_unref(action);
    QList<Record> after;
    ASSERT_TRUE(waitFor([&] { return (after = records()).size() > before; }, 60)) << "pressing the button did not end the dictation";
    EXPECT_EQ(after.last().mode, QStringLiteral("pasted"));
    const QString typed = after.last().inserted.trimmed();
    EXPECT_TRUE(waitFor([&] { return editorText().value_or(QString()).contains(typed); }, 15)) << typed.toStdString();
    EXPECT_TRUE(waitFor([] { return clipboardText() == userText; }, 10)) << "the clipboard was not given back";
    EXPECT_EQ(focusedPid(), apps().editor->pid()) << "the pill took the keyboard focus";
}

// A native GTK password entry: nothing is typed into it and the clipboard stays the user's.
TEST_F(WaylandDictation, APasswordFieldIsRefused)
{
    const QString script = workFolder() + QStringLiteral("/password.py");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import gi\ngi.require_version('Gtk', '3.0')\nfrom gi.repository import Gtk\n"
               "window = Gtk.Window(title='Password')\nentry = Gtk.Entry()\nentry.set_visibility(False)\n"
               "entry.set_input_purpose(Gtk.InputPurpose.PASSWORD)\nwindow.add(entry)\n"
               "window.connect('destroy', Gtk.main_quit)\nwindow.show_all()\nGtk.main()\n");
    file.close();
    Program dialog(QStringLiteral("env"), {QStringLiteral("GDK_BACKEND=wayland"), QStringLiteral("/usr/bin/python3"), script},
                   workFolder() + QStringLiteral("/password.log"));
    AtspiText* entry = nullptr;
    const auto findEntry = [&] {
        walkApplication(dialog.pid(), [&](AtspiAccessible* node) {
            if (atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_PASSWORD_TEXT)
                entry = atspi_accessible_get_text_iface(node);
            return entry != nullptr;
        });
        return entry != nullptr;
    };
    if (!waitFor([&] { return showsWindow(dialog.pid()); }, 20))
        GTEST_SKIP() << "no GTK password entry could be made natively (python3-gi with GTK 3 is missing): "
                     << readFile(workFolder() + QStringLiteral("/password.log")).toStdString();
    ASSERT_TRUE(waitFor(findEntry, 20)) << "the password entry is not in the accessibility tree";

    const auto record = dictate(dialog.pid(), clips[1]);
    ASSERT_TRUE(record) << "no dictation was recorded";
    EXPECT_EQ(record->mode, QStringLiteral("failed"));
    pause(0.5);
    EXPECT_EQ(atspi_text_get_character_count(entry, nullptr), 0) << "text was typed into the password field";
    EXPECT_EQ(clipboardText(), userText) << "the clipboard changed";
    g_object_unref(entry);
}

} // namespace
} // namespace tovik::desktop
