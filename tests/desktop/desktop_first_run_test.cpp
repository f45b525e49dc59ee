// What a new user meets in the first minutes, on the real desktop: a settings file with a
// typo, a window manager without a tray, the command chord before any sign-in or key, a
// sign-in link asked for offline, and the words a user may type after the program's name.
// Each case starts its own copy of Tovik and leaves the session as it found it.

#include "desktop_accessibility.h"
#include "desktop_session.h"
#include "fake_status_watcher.h"

#include "core/seals/seal_settings.h"
#include "core/settings/tovik_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>

#include <X11/keysym.h>
#include <atspi/atspi.h>
#include <csignal>
#include <functional>

namespace tovik::desktop {
namespace {

QString settingsFolder()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tovik");
}

QString settingsFile()
{
    return settingsFolder() + QStringLiteral("/com.kelm.tovik.json");
}

QString autostartEntry()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/tovik.desktop");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The names of a process's menu items, shown or not.
QStringList menuItems(qint64 pid)
{
    QStringList out;
    walkApplication(pid, [&](AtspiAccessible* node) {
        if (atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_MENU_ITEM)
            out.append(nameOf(node));
        return false;
    });
    return out;
}

// The elements of a process whose state says they hold the keyboard's focus, as a screen
// reader finds them, outermost first (the window's own widget may say so too).
QList<std::pair<QString, AtspiRole>> focusedElements(qint64 pid)
{
    QList<std::pair<QString, AtspiRole>> out;
    walkApplication(pid, [&](AtspiAccessible* node) {
        AtspiStateSet* states = atspi_accessible_get_state_set(node);
        if (states && atspi_state_set_contains(states, ATSPI_STATE_FOCUSED))
            out.append({nameOf(node), atspi_accessible_get_role(node, nullptr)});
        if (states)
            g_object_unref(states);
        return false;
    });
    return out;
}

// Whether a push button of that name says it is in that state.
bool buttonIn(qint64 pid, const QString& name, AtspiStateType state)
{
    bool found = false;
    walkApplication(pid, [&](AtspiAccessible* node) {
        if (atspi_accessible_get_role(node, nullptr) != ATSPI_ROLE_PUSH_BUTTON || nameOf(node) != name)
            return false;
        AtspiStateSet* states = atspi_accessible_get_state_set(node);
        found = states && atspi_state_set_contains(states, state);
        if (states)
            g_object_unref(states);
        return true;
    });
    return found;
}

std::string describe(const QList<std::pair<QString, AtspiRole>>& elements)
{
    QStringList out;
    for (const auto& [name, role] : elements)
        out.append(name + QStringLiteral(" (role %1)").arg(int(role)));
    return out.isEmpty() ? std::string("nothing focused") : out.join(QStringLiteral(", ")).toStdString();
}

// What a screen reader is told of one process: the names its elements take on as they
// change (an announcement on this Qt) and the elements that take the focus, in order.
class HeardEvents {
public:
    explicit HeardEvents(qint64 pid) : m_pid(pid)
    {
        m_listener = atspi_event_listener_new(&HeardEvents::heard, this, nullptr);
        for (const char* kind : {"object:property-change:accessible-name", "object:state-changed:focused"})
            atspi_event_listener_register(m_listener, kind, nullptr);
    }
    ~HeardEvents()
    {
        for (const char* kind : {"object:property-change:accessible-name", "object:state-changed:focused"})
            atspi_event_listener_deregister(m_listener, kind, nullptr);
        g_object_unref(m_listener);
    }
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;

    // The events come through the main loop that waitFor() turns.
    const QStringList& names() const { return m_names; }
    const QStringList& focused() const { return m_focused; }

private:
    static void heard(AtspiEvent* event, void* data)
    {
        auto* self = static_cast<HeardEvents*>(data);
        if (event->source && atspi_accessible_get_process_id(event->source, nullptr) == guint(self->m_pid)) {
            const QString type = QString::fromUtf8(event->type);
            if (type.startsWith(QStringLiteral("object:state-changed:focused")) && event->detail1 == 1)
                self->m_focused.append(nameOf(event->source));
            else if (type.startsWith(QStringLiteral("object:property-change:accessible-name")))
                self->m_names.append(nameOf(event->source));
        }
        g_boxed_free(atspi_event_get_type(), event); // the callback owns it
    }

    qint64 m_pid;
    AtspiEventListener* m_listener = nullptr;
    QStringList m_names;
    QStringList m_focused;
};

// Puts back what a case changed in the session, however the case ends.
struct AtEnd {
    std::function<void()> undo;
    ~AtEnd() { undo(); }
};

// One run of the program with its own output file; ended with SIGTERM (then killed).
class TovikRun {
public:
    explicit TovikRun(const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Its views show to accessibility as they would with a screen reader on.
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // Neither signed in nor holding a key of the user's own.
        environment.remove(QStringLiteral("OPENAI_API_KEY"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(workFolder() + QStringLiteral("/tovik-first-run.out"), QIODevice::Append);
        const int launched = logCount(QStringLiteral(" launched (build "));
        m_process.start(qEnvironmentVariable("TOVIK_EXECUTABLE"), arguments);
        m_started = m_process.waitForStarted(10000)
                    && waitFor([&] { return logCount(QStringLiteral(" launched (build ")) > launched; }, 60);
    }
    ~TovikRun()
    {
        if (m_process.state() != QProcess::NotRunning && !end()) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    TovikRun(const TovikRun&) = delete;
    TovikRun& operator=(const TovikRun&) = delete;

    bool started() const { return m_started; }
    qint64 pid() const { return m_process.processId(); }
    // SIGTERM, as the session ends it: a success once it ended with status 0; otherwise how
    // it ended, and the end of its output (where a crash report goes).
    testing::AssertionResult end()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (!waitFor([&] { return m_process.state() == QProcess::NotRunning; }, 30))
            return testing::AssertionFailure() << "still running 30 s after SIGTERM" << output();
        if (m_process.exitStatus() != QProcess::NormalExit)
            return testing::AssertionFailure() << "ended by a signal" << output();
        if (m_process.exitCode() != 0)
            return testing::AssertionFailure() << "ended with status " << m_process.exitCode() << output();
        return testing::AssertionSuccess();
    }

private:
    static std::string output()
    {
        return "\n" + readFile(workFolder() + QStringLiteral("/tovik-first-run.out")).right(3000).toStdString();
    }

    QProcess m_process;
    bool m_started = false;
};

class DesktopFirstRun : public testing::Test {
protected:
    static void SetUpTestSuite() { atspi_init(); }

    void SetUp() override
    {
        if (workFolder().isEmpty())
            GTEST_SKIP() << "run through run_desktop.sh";
    }
};

// A typo in the settings file: the file is kept aside and left as it is, the program runs on
// its defaults without switching launch at login back on, and a notice says where the copy is.
TEST_F(DesktopFirstRun, AnUnreadableSettingsFileIsKeptAsideAndNotWrittenOver)
{
    FakeStatusWatcher watcher;
    const QStringList arguments = trayStart();
    const QByteArray saved = readFile(settingsFile()).toUtf8();
    ASSERT_FALSE(saved.isEmpty());
    const QByteArray typo = saved.trimmed().chopped(1) + ",\n}\n"; // a trailing comma
    const QString entry = autostartEntry();
    const QByteArray entryBefore = readFile(entry).toUtf8();
    const AtEnd restore{[&] {
        writeFile(settingsFile(), saved);
        for (const QString& copy : QDir(settingsFolder()).entryList({QStringLiteral("com.kelm.tovik.json.unreadable-*")}, QDir::Files))
            QFile::remove(settingsFolder() + u'/' + copy);
        if (!entryBefore.isEmpty())
            writeFile(entry, entryBefore);
    }};
    QFile::remove(entry); // the user switched launch at login off
    ASSERT_TRUE(writeFile(settingsFile(), typo));

    {
        TovikRun tovik(arguments);
        ASSERT_TRUE(tovik.started()) << "Tovik did not finish its start-up";
        EXPECT_TRUE(logText().contains(QStringLiteral("Settings: ")) && logText().contains(QStringLiteral(" can't be read (")));
        QStringList shown;
        ASSERT_TRUE(waitFor(
            [&] { return !(shown = namesContaining(tovik.pid(), QStringLiteral("Your settings couldn’t be read"))).isEmpty(); }, 30))
            << shownElements(tovik.pid());
        // The copy the notice names holds the file as it was (this test's own settings
        // reader may have kept one of the same bytes first).
        const QStringList copies = QDir(settingsFolder()).entryList({QStringLiteral("com.kelm.tovik.json.unreadable-*")}, QDir::Files);
        ASSERT_FALSE(copies.isEmpty());
        bool named = false;
        for (const QString& copy : copies) {
            EXPECT_EQ(readFile(settingsFolder() + u'/' + copy).toUtf8(), typo);
            named = named || shown.first().contains(copy);
        }
        EXPECT_TRUE(named) << shown.first().toStdString();
        pause(2.0);
        EXPECT_EQ(readFile(settingsFile()).toUtf8(), typo) << "the settings file was written over";
        EXPECT_TRUE(tovik.end());
    }
    EXPECT_EQ(readFile(settingsFile()).toUtf8(), typo) << "the quit wrote over the settings file";
    EXPECT_FALSE(QFileInfo::exists(entry)) << "launch at login was switched on again";
}

// A window manager without a tray (no StatusNotifier watcher on the bus): even a start at
// login opens the main window, and its menu bar holds the rows of the status menu.
TEST_F(DesktopFirstRun, WithoutATrayTheMainWindowOpensAndItsMenusHoldTheTrayRows)
{
    const QStringList arguments = trayStart();
    TovikSettings::defaults().setBool(QStringLiteral("developerMode"), true); // Open Log and Capture too
    const AtEnd restore{[] { TovikSettings::defaults().remove(QStringLiteral("developerMode")); }};
    TovikRun tovik(arguments);
    ASSERT_TRUE(tovik.started()) << "Tovik did not finish its start-up";
    X11 x;
    EXPECT_TRUE(waitFor([&] { return x.windowOf(tovik.pid()).has_value(); }, 60)) << "no main window opened";
    const QStringList rows{
        QStringLiteral("Dictation"),       QStringLiteral("Sign In…"),     QStringLiteral("Open Tovik…"),
        QStringLiteral("Paste Last Dictation"), QStringLiteral("History…"), QStringLiteral("Permissions…"),
        QStringLiteral("Open Log"),        QStringLiteral("Capture What Tovik Sees in 5 Seconds"),
        QStringLiteral("Settings…"),       QStringLiteral("Send Feedback…"), QStringLiteral("Quit Tovik"),
    };
    QStringList items;
    const auto missing = [&] {
        QStringList out;
        for (const QString& row : rows)
            if (!items.contains(row))
                out.append(row);
        return out;
    };
    EXPECT_TRUE(waitFor([&] { return (items = menuItems(tovik.pid()), missing().isEmpty()); }, 30))
        << "missing: " << missing().join(QStringLiteral(", ")).toStdString() << "\nshown: " << items.join(u'|').toStdString();
    EXPECT_TRUE(tovik.end());
}

// A moment waiting from before does not pop up over the onboarding window, where a click
// meant for Continue would land on its button: it waits until the onboarding ends. The
// window itself stands whole on the screen.
TEST_F(DesktopFirstRun, AMomentWaitsWhileTheOnboardingIsOpenWhoseWindowFitsTheScreen)
{
    const QStringList arguments = trayStart();
    TovikSettings::defaults().setBool(QStringLiteral("didOnboard"), false);
    CelebrationLedger ledger;
    ledger.words = 0;
    ledger.queue.waiting = {Moment::profileReady()};
    TovikSettings::setCelebrationLedger(ledger);
    const AtEnd restore{[] {
        TovikSettings::defaults().setBool(QStringLiteral("didOnboard"), true);
        TovikSettings::defaults().remove(QStringLiteral("celebrationLedger"));
    }};
    TovikRun tovik(arguments);
    ASSERT_TRUE(tovik.started()) << "Tovik did not finish its start-up";
    ASSERT_TRUE(waitFor([&] { return !namesContaining(tovik.pid(), QStringLiteral("Welcome to")).isEmpty(); }, 60))
        << shownElements(tovik.pid());
    // On this 1280 x 800 screen the onboarding window, asked for at 1440 x 900, stands whole
    // on it once framed: its title bar pushes no part of it (the Help button) off the bottom.
    X11 x;
    const auto framesOnScreen = [&] {
        const QList<QRect> frames = x.windowFrames(tovik.pid());
        return !frames.isEmpty() && std::all_of(frames.cbegin(), frames.cend(), [&](const QRect& f) {
            return QRect(QPoint(0, 0), x.screenSize()).contains(f);
        });
    };
    EXPECT_TRUE(waitFor(framesOnScreen, 10)) << [&] {
        QStringList shown;
        for (const QRect& f : x.windowFrames(tovik.pid()))
            shown << QStringLiteral("%1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
        return shown.join(QStringLiteral("; ")).toStdString();
    }();
    // The first look at the queue comes 20 s after the start; a card would be up for 8 s.
    EXPECT_FALSE(waitFor([&] { return !namesContaining(tovik.pid(), QStringLiteral("See who you are")).isEmpty(); }, 32))
        << "a card over the onboarding window";
    EXPECT_TRUE(tovik.end());
}

// The sound server down lists no microphone: a restart after onboarding still opens the
// main window, not the onboarding's "Welcome to Tovik".
TEST_F(DesktopFirstRun, ARestartWithTheSoundServerDownOpensTheMainWindow)
{
    const QStringList arguments = trayStart();
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/tovik-no-sound-server");
    const AtEnd restore{[server] {
        if (server.isEmpty())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", server);
    }};
    TovikRun tovik(arguments);
    ASSERT_TRUE(tovik.started()) << "Tovik did not finish its start-up";
    X11 x;
    EXPECT_TRUE(waitFor([&] { return x.windowOf(tovik.pid()).has_value(); }, 60)) << "no window opened";
    // The main window's menu bar (without a tray it holds the Dictation menu).
    EXPECT_TRUE(waitFor([&] { return menuItems(tovik.pid()).contains(QStringLiteral("Paste Last Dictation")); }, 30))
        << shownElements(tovik.pid());
    EXPECT_TRUE(namesContaining(tovik.pid(), QStringLiteral("Welcome to")).isEmpty()) << shownElements(tovik.pid());
    EXPECT_TRUE(tovik.end());
}

// Control and the trigger key held with no account and no key of the user's own: the notice
// says what command mode needs instead of nothing happening.
TEST_F(DesktopFirstRun, TheCommandChordWithoutAnAccountOrKeySaysWhatItNeeds)
{
    FakeStatusWatcher watcher;
    const QStringList arguments = trayStart();
    const int taps = logCount(QStringLiteral("Event tap running"));
    TovikRun tovik(arguments);
    ASSERT_TRUE(tovik.started()) << "Tovik did not finish its start-up";
    ASSERT_TRUE(waitFor([&] { return logCount(QStringLiteral("Event tap running")) > taps; }, 60)) << "no key watch";
    const int said = logCount(QStringLiteral("Command Mode needs a sign-in or an OpenAI key"));
    X11 x;
    x.key(XK_Control_L, true);
    pause(0.1);
    x.key(XK_Super_R, true);
    pause(0.7);
    x.key(XK_Super_R, false);
    x.key(XK_Control_L, false);
    EXPECT_TRUE(waitFor([&] { return logCount(QStringLiteral("Command Mode needs a sign-in or an OpenAI key")) > said; }, 20))
        << logText().right(2000).toStdString();
    EXPECT_TRUE(waitFor([&] { return !namesContaining(tovik.pid(), QStringLiteral("Sign in to use Command Mode")).isEmpty(); }, 20))
        << shownElements(tovik.pid());
    EXPECT_TRUE(tovik.end());
}

// "Email me a sign in link" with the network unreachable (every request of the session ends
// at a closed local port): the form says it failed instead of "Check your email", and the log
// says why.
TEST_F(DesktopFirstRun, SendLinkOfflineShowsTheFailureAndLogsIt)
{
    FakeStatusWatcher watcher;
    trayStart();
    const int failures = logCount(QStringLiteral("Sign-in link not sent: "));
    TovikRun tovik({QStringLiteral("--onboarding")});
    ASSERT_TRUE(tovik.started()) << "Tovik did not finish its start-up";
    std::optional<QRect> send;
    ASSERT_TRUE(waitFor([&] { return (send = buttonOnScreen(tovik.pid(), QStringLiteral("Email me a sign in link"))).has_value(); }, 60))
        << shownElements(tovik.pid());
    X11 x;
    if (const auto window = x.windowOf(tovik.pid()))
        x.activate(*window);
    Pointer pointer;
    // The address field lies right above the button (52 high, 12 apart): an address first.
    pointer.glideTo(send->center() - QPoint(0, 64));
    pause(0.2);
    pointer.click();
    pause(0.3);
    for (const char c : QByteArrayLiteral("me")) {
        x.key(static_cast<unsigned long>(c), true);
        x.key(static_cast<unsigned long>(c), false);
    }
    x.chord({0xffe1 /* Shift_L */}, 0x32 /* the 2 key: @ on this keyboard */);
    for (const char c : QByteArrayLiteral("example.com")) {
        const unsigned long sym = c == '.' ? 0x2e : static_cast<unsigned long>(c);
        x.key(sym, true);
        x.key(sym, false);
    }
    pause(0.3);
    pointer.glideTo(send->center());
    pause(0.2);
    pointer.click();
    EXPECT_TRUE(waitFor([&] { return logCount(QStringLiteral("Sign-in link not sent: ")) > failures; }, 90))
        << logText().right(2000).toStdString();
    EXPECT_TRUE(waitFor([&] { return showsNamed(tovik.pid(), QStringLiteral("Something went wrong. Try again in a moment.")); }, 20))
        << shownElements(tovik.pid());
    EXPECT_FALSE(showsNamed(tovik.pid(), QStringLiteral("Waiting for you to open the link…")));
    pointer.moveTo(QPoint(1, 1));
    EXPECT_TRUE(tovik.end());
}

// Onboarding with a screen reader on: the step that opens holds the keyboard's focus on its
// first control without a Tab, and its title is said as it comes.
TEST_F(DesktopFirstRun, EachOnboardingStepFocusesItsFirstControlAndSaysItsTitle)
{
    FakeStatusWatcher watcher;
    trayStart();
    TovikRun tovik({QStringLiteral("--onboarding")});
    ASSERT_TRUE(tovik.started()) << "Tovik did not finish its start-up";
    HeardEvents heard(tovik.pid());
    std::optional<QRect> send;
    ASSERT_TRUE(waitFor([&] { return (send = buttonOnScreen(tovik.pid(), QStringLiteral("Email me a sign in link"))).has_value(); }, 60))
        << shownElements(tovik.pid());
    X11 x;
    if (const auto window = x.windowOf(tovik.pid()))
        x.activate(*window);
    // The sign-in step: its address field has the focus.
    QList<std::pair<QString, AtspiRole>> focus;
    EXPECT_TRUE(waitFor([&] { return !(focus = focusedElements(tovik.pid())).isEmpty() && focus.last().second == ATSPI_ROLE_TEXT; }, 20))
        << describe(focus);

    // Skipped by its link, as a hand does; the next step is "Welcome!", its sources in chips.
    const QStringList skip = namesContaining(tovik.pid(), QStringLiteral("Skip for now"));
    ASSERT_FALSE(skip.isEmpty()) << shownElements(tovik.pid());
    const std::optional<QRect> link = buttonOnScreen(tovik.pid(), skip.first());
    ASSERT_TRUE(link.has_value()) << shownElements(tovik.pid());
    Pointer pointer;
    pointer.glideTo(link->center());
    pause(0.2);
    const qsizetype focusedBefore = heard.focused().size();
    pointer.click();
    ASSERT_TRUE(waitFor([&] { return showsNamed(tovik.pid(), QStringLiteral("How did you hear about Tovik?")); }, 20))
        << shownElements(tovik.pid());
    // No key pressed since: the first source holds the focus, the reader was told so, and it
    // heard the step's title ("Welcome, " and the user's first name).
    EXPECT_TRUE(waitFor([&] { return !(focus = focusedElements(tovik.pid())).isEmpty() && focus.last().first == QStringLiteral("TikTok"); }, 10))
        << describe(focus);
    EXPECT_TRUE(waitFor([&] { return heard.focused().mid(focusedBefore).contains(QStringLiteral("TikTok")); }, 10))
        << heard.focused().join(u'|').toStdString();
    EXPECT_TRUE(waitFor([&] { return !heard.names().filter(QRegularExpression(QStringLiteral("^Welcome(, .+)?!$"))).isEmpty(); }, 10))
        << heard.names().join(u'|').toStdString();

    // The focused source chosen with the space bar, then Continue: the data step comes with
    // its first choice focused and its title said.
    x.key(XK_space, true);
    x.key(XK_space, false);
    EXPECT_TRUE(waitFor([&] { return buttonIn(tovik.pid(), QStringLiteral("TikTok"), ATSPI_STATE_SELECTED); }, 10))
        << "the space bar did not reach the focused source";
    std::optional<QRect> next;
    ASSERT_TRUE(waitFor([&] { return (next = buttonOnScreen(tovik.pid(), QStringLiteral("Continue"))).has_value(); }, 10))
        << shownElements(tovik.pid());
    pause(0.5); // Continue is enabled once a source is chosen
    pointer.glideTo(next->center());
    pause(0.2);
    pointer.click();
    EXPECT_TRUE(waitFor([&] { return heard.names().contains(QStringLiteral("You control your data")); }, 20))
        << heard.names().join(u'|').toStdString() << "\n" << shownElements(tovik.pid());
    EXPECT_TRUE(waitFor([&] { return !(focus = focusedElements(tovik.pid())).isEmpty() && focus.last().first.startsWith(QStringLiteral("Keep my history")); }, 10))
        << describe(focus);
    pointer.moveTo(QPoint(1, 1));
    EXPECT_TRUE(tovik.end());
}

// Every argument that is no switch is an error naming it, and starts nothing; a section asked
// of a second launch reaches the copy that runs.
TEST_F(DesktopFirstRun, StrayArgumentsAreErrorsAndASecondLaunchHandsOverItsSection)
{
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("-x"), QStringLiteral("tovik: unknown switch \"-x\" (tovik --help lists the switches)")},
        {QStringLiteral("-v"), QStringLiteral("tovik: unknown switch \"-v\" (tovik --help lists the switches)")},
        {QStringLiteral("history"), QStringLiteral("tovik: unexpected argument \"history\" (tovik --help lists the switches)")},
    };
    for (const auto& [argument, line] : cases) {
        const int launched = logCount(QStringLiteral(" launched (build "));
        QProcess wrong;
        wrong.start(qEnvironmentVariable("TOVIK_EXECUTABLE"), {argument});
        ASSERT_TRUE(wrong.waitForFinished(30000)) << argument.toStdString() << " started a copy";
        EXPECT_EQ(wrong.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(wrong.exitCode(), 2) << argument.toStdString();
        EXPECT_EQ(QString::fromUtf8(wrong.readAllStandardError()).trimmed(), line);
        EXPECT_EQ(logCount(QStringLiteral(" launched (build ")), launched);
    }

    FakeStatusWatcher watcher;
    TovikRun tovik(trayStart());
    ASSERT_TRUE(tovik.started()) << "Tovik did not finish its start-up";
    const int handed = logCount(QStringLiteral("Handed over by a later launch: --section settings pill"));
    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(qEnvironmentVariable("TOVIK_EXECUTABLE"), {QStringLiteral("--section"), QStringLiteral("settings"), QStringLiteral("pill")});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    EXPECT_TRUE(waitFor([&] { return logCount(QStringLiteral("Handed over by a later launch: --section settings pill")) > handed; }, 20))
        << "the section did not reach the running copy";
    X11 x;
    EXPECT_TRUE(waitFor([&] { return x.windowOf(tovik.pid()).has_value(); }, 30)) << "no main window opened";
    EXPECT_TRUE(tovik.end());
}

} // namespace
} // namespace tovik::desktop
