// The paste on a real desktop where it used to go wrong: a hands-free dictation ended by a
// tap of the trigger key (the key is still down when the text is ready), xterm (a terminal
// without accessibility that pastes the primary selection), and a data folder that cannot
// be written (no instance lock) with a second launch. What counts is what the applications
// received: the editor's file, the terminal's file, the selections afterwards.

#include "desktop_session.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace tovik::desktop {
namespace {

const QString clipFolder = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");
const QString markerType = QStringLiteral("application/x-tovik-paste-test");
const QString usersClipboard = QStringLiteral("copied by the user before the dictation");
const QString usersSelection = QStringLiteral("selected by the user before the dictation");

QString clip(const char* id)
{
    return clipFolder + QLatin1String(id) + QStringLiteral(".wav");
}

class DesktopPaste : public testing::Test {
protected:
    struct Session {
        X11 x;
        std::unique_ptr<Program> editor;
        std::unique_ptr<Program> xterm;
        std::unique_ptr<Program> tovik;
        std::unique_ptr<UserClipboard> usersClipboard;
        std::unique_ptr<UserClipboard> usersSelection;
        unsigned long editorWindow = 0;
        std::optional<unsigned long> xtermWindow;
    };
    static inline std::unique_ptr<Session> s;
    static inline QString setupError;

    static QString editorFile() { return workFolder() + QStringLiteral("/paste-editor.txt"); }
    static QString xtermFile() { return workFolder() + QStringLiteral("/xterm.txt"); }

    static void SetUpTestSuite()
    {
        s = std::make_unique<Session>();
        if (workFolder().isEmpty() || !s->x.isOpen()) {
            setupError = QStringLiteral("run through run_desktop.sh");
            return;
        }
        QFile(editorFile()).open(QIODevice::WriteOnly);
        const QString logs = workFolder() + QStringLiteral("/");
        s->editor = std::make_unique<Program>(QStringLiteral("mousepad"), QStringList{editorFile()},
                                              logs + QStringLiteral("paste-mousepad.log"));
        if (!QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty()) {
            QFile script(logs + QStringLiteral("xterm.sh"));
            script.open(QIODevice::WriteOnly);
            // Characters reach the file as they are typed: no line editing, no echo.
            script.write("stty -icanon -echo\nexec cat > '" + xtermFile().toUtf8() + "'\n");
            script.close();
            s->xterm = std::make_unique<Program>(QStringLiteral("xterm"),
                                                 QStringList{QStringLiteral("-e"), QStringLiteral("sh"), script.fileName()},
                                                 logs + QStringLiteral("xterm.log"));
        }
        if (!waitFor([] { return s->x.windowOf(s->editor->pid()) && (!s->xterm || s->x.windowOf(s->xterm->pid())); }, 60)) {
            setupError = QStringLiteral("the editor or xterm did not open a window");
            return;
        }
        s->editorWindow = *s->x.windowOf(s->editor->pid());
        if (s->xterm)
            s->xtermWindow = s->x.windowOf(s->xterm->pid());
        if (!startTovik())
            setupError = QStringLiteral("Tovik did not start its key watch");
    }

    static void TearDownTestSuite() { s.reset(); }

    void SetUp() override
    {
        if (!setupError.isEmpty())
            GTEST_SKIP() << setupError.toStdString();
    }

    static bool startTovik()
    {
        return tovik::desktop::startTovik(s->tovik, QStringLiteral("tovik-paste.out")).isEmpty();
    }

    // The text and mode of the latest dictation in the history, once there are more than `after`.
    static std::optional<std::pair<QString, QString>> dictationAfter(qsizetype after)
    {
        const QString db = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tovik/tovik.sqlite");
        std::optional<std::pair<QString, QString>> found;
        waitFor(
            [&] {
                if (!QFileInfo::exists(db))
                    return false;
                QProcess sqlite;
                sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-json"), QStringLiteral("-readonly"), db,
                                                         QStringLiteral("SELECT insertedText, insertionMode FROM dictation "
                                                                        "ORDER BY id")});
                if (!sqlite.waitForFinished(20000))
                    return false;
                const QJsonArray rows = QJsonDocument::fromJson(sqlite.readAllStandardOutput()).array();
                if (rows.size() <= after)
                    return false;
                const QJsonObject last = rows.last().toObject();
                found = std::pair{last.value(QStringLiteral("insertedText")).toString(),
                                  last.value(QStringLiteral("insertionMode")).toString()};
                return true;
            },
            120);
        return found;
    }

    // The text of the dictation recorded after `before` ones, which must have been pasted.
    static QString pastedDictation(qsizetype before)
    {
        const auto dictation = dictationAfter(before);
        if (!dictation)
            return {};
        EXPECT_EQ(dictation->second, QStringLiteral("pasted"));
        return dictation->first.trimmed();
    }

    static qsizetype dictationCount()
    {
        const QString db = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tovik/tovik.sqlite");
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), db, QStringLiteral("SELECT count(*) FROM dictation")});
        sqlite.waitForFinished(20000);
        return sqlite.readAllStandardOutput().trimmed().toLongLong();
    }

    // The user's own clipboard and primary selection, each with a type only the user's has.
    static void ownSelections()
    {
        const auto own = [](UserClipboard::Selection selection, const QString& text) {
            auto held = std::make_unique<UserClipboard>(
                UserClipboard::Content{{QStringLiteral("text/plain"), text.toUtf8()}, {markerType, QByteArrayLiteral("mine")}}, selection);
            EXPECT_TRUE(held->isHeld()) << "the user's selection could not be set";
            return held;
        };
        s->usersClipboard.reset();
        s->usersSelection.reset();
        s->usersClipboard = own(UserClipboard::Selection::clipboard, usersClipboard);
        s->usersSelection = own(UserClipboard::Selection::primary, usersSelection);
        pause(0.1);
    }

    static bool holdsTheUsers(QClipboard::Mode mode, const QString& text)
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
        return data && data->data(QStringLiteral("text/plain")) == text.toUtf8() && data->data(markerType) == "mine";
    }

    // Plays a clip into the microphone and waits until it has played.
    static void speak(const QString& file)
    {
        QProcess player;
        player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"), file});
        waitFor([&] { return player.state() == QProcess::NotRunning; }, 60);
        player.waitForFinished(60000);
    }

    static void trigger(bool down)
    {
        s->x.key(XK_Super_R, down);
    }

    // The editor's text, saved to its file; waits until `expected` holds.
    static QString editorText(const std::function<bool(const QString&)>& expected)
    {
        return savedText(s->x, s->editorWindow, editorFile(), expected);
    }
};

// Hands-free dictation (a double tap), ended by a tap of the key held a little: the text is
// ready while the key is still down. The paste must wait for it, or the editor gets
// Super-Control-V and nothing arrives.
TEST_F(DesktopPaste, HandsFreeEndedByATapOfTheKeyPastesIntoTheEditor)
{
    ASSERT_TRUE(s->x.activate(s->editorWindow));
    ownSelections();
    const qsizetype before = dictationCount();
    const int downs = logCount(QStringLiteral("Right Super down"));

    trigger(true);
    pause(0.08);
    trigger(false);
    pause(0.1);
    trigger(true);
    pause(0.08);
    trigger(false);
    ASSERT_TRUE(waitFor([&] { return logCount(QStringLiteral("Right Super down")) >= downs + 2; }, 30));
    speak(clip("0880"));
    pause(0.3);

    // The ending tap, held until the text is ready: until the paste went out (with the key
    // still down) or waits for the key.
    const int dispatched = logCount(QStringLiteral("Paste dispatched"));
    const int waiting = logCount(QStringLiteral("Paste waits for the modifier keys"));
    trigger(true);
    waitFor(
        [&] {
            return logCount(QStringLiteral("Paste dispatched")) > dispatched
                || logCount(QStringLiteral("Paste waits for the modifier keys")) > waiting;
        },
        90);
    pause(0.3);
    trigger(false);

    const QString typed = pastedDictation(before);
    ASSERT_FALSE(typed.isEmpty()) << "no dictation was recorded";

    const QString text = editorText([&](const QString& t) { return t.contains(typed); });
    EXPECT_TRUE(text.contains(typed)) << "missing from the editor: " << typed.toStdString() << "\nin: " << text.toStdString();
    EXPECT_TRUE(waitFor([] { return holdsTheUsers(QClipboard::Clipboard, usersClipboard); }, 10))
        << "the clipboard was not given back";
}

// xterm has no accessibility tree and pastes the primary selection with Shift-Insert.
TEST_F(DesktopPaste, ADictationArrivesInXTermAndBothSelectionsComeBack)
{
    if (!s->xtermWindow)
        GTEST_SKIP() << "xterm is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(s->x.activate(*s->xtermWindow));
    ownSelections();
    const qsizetype before = dictationCount();

    trigger(true);
    speak(clip("0930"));
    pause(0.5);
    trigger(false);

    const QString typed = pastedDictation(before);
    ASSERT_FALSE(typed.isEmpty()) << "no dictation was recorded";
    EXPECT_TRUE(waitFor([&] { return readFile(xtermFile()).contains(typed); }, 30))
        << "xterm: " << readFile(xtermFile()).toStdString() << "\ndictated: " << typed.toStdString();
    EXPECT_TRUE(waitFor([] { return holdsTheUsers(QClipboard::Clipboard, usersClipboard); }, 10))
        << "the clipboard was not given back";
    EXPECT_TRUE(waitFor([] { return holdsTheUsers(QClipboard::Selection, usersSelection); }, 10))
        << "the primary selection was not given back";
}

// Without an instance lock (the data folder cannot be written: here a file stands where
// the folder should be, which stops root too) a second launch must find the running copy
// through the hand-over socket and end; otherwise each copy pastes every dictation, and
// the second one's copy of the text stays on the clipboard.
TEST_F(DesktopPaste, ADataFolderThatCannotBeWrittenStillRunsOneCopy)
{
    s->tovik.reset();
    const QString dataHome = workFolder() + QStringLiteral("/unwritable-data");
    QDir().mkpath(dataHome);
    QFile blocker(dataHome + QStringLiteral("/Tovik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray usualDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    const bool started = startTovik();
    const int handedOver = logCount(QStringLiteral("handing over and quitting"));
    Program second(qEnvironmentVariable("TOVIK_EXECUTABLE"), trayStart(), workFolder() + QStringLiteral("/tovik-paste-second.out"));
    qputenv("XDG_DATA_HOME", usualDataHome);
    ASSERT_TRUE(started) << "Tovik did not start its key watch";
    EXPECT_TRUE(waitFor([&] { return !second.isRunning(); }, 30)) << "the second launch kept running";
    EXPECT_GT(logCount(QStringLiteral("handing over and quitting")), handedOver);
    ASSERT_TRUE(s->tovik->isRunning());

    const QString before = editorText([](const QString&) { return true; });
    ASSERT_TRUE(s->x.activate(s->editorWindow));
    ownSelections();
    const int pastes = logCount(QStringLiteral("Paste dispatched"));
    for (const char* id : {"0880", "0920"}) {
        const int pastesBefore = logCount(QStringLiteral("Paste dispatched"));
        trigger(true);
        speak(clip(id));
        pause(0.5);
        trigger(false);
        ASSERT_TRUE(waitFor([&] { return logCount(QStringLiteral("Paste dispatched")) > pastesBefore; }, 120)) << id;
        pause(2.0); // a second copy's paste would come meanwhile
    }
    EXPECT_EQ(logCount(QStringLiteral("Paste dispatched")), pastes + 2) << "a dictation was pasted more than once";
    EXPECT_TRUE(waitFor([] { return holdsTheUsers(QClipboard::Clipboard, usersClipboard); }, 10))
        << "the clipboard was left holding a dictation";
    EXPECT_EQ(logCount(QStringLiteral("History not saved")), 1) << "the user is told once that the history is not kept";

    const QString after = editorText([&](const QString& t) { return t.size() > before.size(); });
    EXPECT_GT(after.size(), before.size()) << "nothing arrived in the editor";
    s->tovik.reset();
}

} // namespace
} // namespace tovik::desktop
