// The program itself on a real desktop: Tovik, a GTK editor (mousepad) and a terminal
// (lxterminal), both with accessibility, under a window manager; speech from Debian's
// pocketsphinx-testdata played into a virtual microphone; the trigger key pressed and
// released through XTest. Every wait is on a condition with a generous bound.

#include "desktop_session.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <atspi/atspi.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <thread>

namespace tovik::desktop {
namespace {

const QString librivox = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");
const QString otherType = QStringLiteral("application/x-tovik-desktop-test");
const QByteArray otherData = QByteArrayLiteral("\x01\x02 not text \xff");
const QString userText = QStringLiteral("the user's own clipboard");

// A clip, and words of its reading that the on-device engine recognises.
struct Clip {
    QString id;
    QStringList words;
    QString file() const { return librivox + id + QStringLiteral(".wav"); }
};

const QList<Clip> editorClips{
    {QStringLiteral("0870"), {QStringLiteral("leisure"), QStringLiteral("consider"), QStringLiteral("power")}},
    {QStringLiteral("0880"), {QStringLiteral("young"), QStringLiteral("man")}},
    {QStringLiteral("0890"), {QStringLiteral("rather"), QStringLiteral("selfish"), QStringLiteral("cold")}},
    {QStringLiteral("0920"), {QStringLiteral("married"), QStringLiteral("woman"), QStringLiteral("respectable")}},
    {QStringLiteral("0930"), {QStringLiteral("might"), QStringLiteral("even"), QStringLiteral("made")}},
};

struct Record {
    qint64 id = 0;
    QString inserted;
    QString mode;
    double micReady = -1;
    double insertedAfter = -1;
};

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class Desktop : public testing::Test {
protected:
    struct Session {
        X11 x;
        std::unique_ptr<Program> editor;
        std::unique_ptr<Program> terminal;
        std::unique_ptr<Program> tovik;
        unsigned long editorWindow = 0;
        unsigned long terminalWindow = 0;
        QList<double> micReady;
        QList<double> editorInserted; // seconds from the key's release to the text in the editor
        QList<double> practiceInserted; // the same into Tovik's own practice box
        QElapsedTimer keyUp;
        qint64 keyUpAt = 0;
        AtspiText* editorText = nullptr; // the editor's text view, found once
    };
    static inline std::unique_ptr<Session> s;
    static inline QString setupError;

    static QString home() { return qEnvironmentVariable("HOME"); }
    static QString editorFile() { return workFolder() + QStringLiteral("/editor.txt"); }
    static QString terminalFile() { return workFolder() + QStringLiteral("/terminal.txt"); }

    static void SetUpTestSuite()
    {
        s = std::make_unique<Session>();
        s->keyUp.start();
        atspi_init();
        if (workFolder().isEmpty() || !s->x.isOpen()) {
            setupError = QStringLiteral("run through run_desktop.sh");
            return;
        }
        QFile(editorFile()).open(QIODevice::WriteOnly);
        QFile script(workFolder() + QStringLiteral("/terminal.sh"));
        script.open(QIODevice::WriteOnly);
        // Characters reach the file as they are typed: no line editing, no echo.
        script.write("stty -icanon -echo\nexec cat > '" + terminalFile().toUtf8() + "'\n");
        script.close();

        const QString logs = workFolder() + QStringLiteral("/");
        s->editor = std::make_unique<Program>(QStringLiteral("mousepad"), QStringList{editorFile()},
                                              logs + QStringLiteral("mousepad.log"));
        s->terminal = std::make_unique<Program>(
            QStringLiteral("lxterminal"),
            QStringList{QStringLiteral("--no-remote"), QStringLiteral("-e"), QStringLiteral("sh ") + script.fileName()},
            logs + QStringLiteral("lxterminal.log"));
        if (!waitFor([] { return s->x.windowOf(s->editor->pid()) && s->x.windowOf(s->terminal->pid()); }, 60)) {
            setupError = QStringLiteral("the editor or the terminal did not open a window");
            return;
        }
        s->editorWindow = *s->x.windowOf(s->editor->pid());
        s->terminalWindow = *s->x.windowOf(s->terminal->pid());

        setupError = startTovik(s->tovik, QStringLiteral("tovik.out"));
    }

    static void TearDownTestSuite()
    {
        if (s && !s->micReady.isEmpty()) {
            std::printf("[figures] X11 (openbox): key-down to first sample: median %.0f ms over %lld presses\n",
                        median(s->micReady) * 1000, static_cast<long long>(s->micReady.size()));
            std::printf("[figures] X11 (openbox): key-up to text in the GTK editor: median %.0f ms over %lld clips\n",
                        median(s->editorInserted) * 1000, static_cast<long long>(s->editorInserted.size()));
        }
        if (s && !s->practiceInserted.isEmpty())
            std::printf("[figures] key-up to text in the practice box: median %.0f ms over %lld clips\n",
                        median(s->practiceInserted) * 1000, static_cast<long long>(s->practiceInserted.size()));
        s.reset();
    }

    void SetUp() override
    {
        if (!setupError.isEmpty())
            GTEST_SKIP() << setupError.toStdString();
        ASSERT_TRUE(s->tovik->isRunning()) << "Tovik ended";
    }

    static QList<Record> records()
    {
        const QString db = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tovik/tovik.sqlite");
        if (!QFileInfo::exists(db))
            return {};
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {QStringLiteral("-json"), QStringLiteral("-readonly"), db,
                      QStringLiteral("SELECT id, insertedText, insertionMode, latMicReady, latInserted FROM dictation ORDER BY id")});
        if (!sqlite.waitForFinished(20000))
            return {};
        QList<Record> out;
        for (const QJsonValue& row : QJsonDocument::fromJson(sqlite.readAllStandardOutput()).array()) {
            const QJsonObject o = row.toObject();
            out.append({o.value(QStringLiteral("id")).toInteger(), o.value(QStringLiteral("insertedText")).toString(),
                        o.value(QStringLiteral("insertionMode")).toString(),
                        o.value(QStringLiteral("latMicReady")).toDouble(-1),
                        o.value(QStringLiteral("latInserted")).toDouble(-1)});
        }
        return out;
    }

    static void ownClipboard()
    {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/plain"), userText.toUtf8());
        data->setData(otherType, otherData);
        QGuiApplication::clipboard()->setMimeData(data);
        pause(0.1);
    }

    static bool clipboardIsTheUsers()
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->data(QStringLiteral("text/plain")) == userText.toUtf8() && data->data(otherType) == otherData;
    }

    // Presses the trigger key (with a clip played into the microphone at the same moment),
    // holds it while the clip plays and `hold` seconds more, and lets go. True when the
    // program saw the press.
    static bool press(const std::optional<Clip>& clip, double hold)
    {
        const int downs = logCount(QStringLiteral("Right Super down"));
        QProcess player;
        if (clip)
            player.start(QStringLiteral("paplay"),
                         {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"), clip->file()});
        s->x.key(XK_Super_R, true);
        if (clip) {
            waitFor([&] { return player.state() == QProcess::NotRunning; }, 60);
            player.waitForFinished(60000);
        }
        pause(hold);
        s->x.key(XK_Super_R, false);
        s->keyUpAt = s->keyUp.nsecsElapsed();
        return waitFor([&] { return logCount(QStringLiteral("Right Super down")) > downs; }, 30);
    }

    // The editor's text view, found once.
    static AtspiText* editorTextView()
    {
        if (!s->editorText)
            walkApplication(s->editor->pid(), [](AtspiAccessible* node) {
                if (atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_TEXT)
                    s->editorText = atspi_accessible_get_text_iface(node);
                return s->editorText != nullptr;
            });
        return s->editorText;
    }

    // The number of characters in the editor's text, read through accessibility as a screen
    // reader reads it; -1 when it cannot be read.
    static int editorCharacters()
    {
        return editorTextView() ? atspi_text_get_character_count(s->editorText, nullptr) : -1;
    }

    // The editor's text as it stands now, read from its buffer through accessibility. Its file
    // would not do: a save lands when the editor gets to the key, so on a busy desktop a read
    // right after Control-S finds the text of the save before. Waits while the editor does
    // not answer.
    static QString editorTextNow()
    {
        std::optional<QString> text;
        waitFor(
            [&] {
                if (!editorTextView())
                    return false;
                GError* error = nullptr;
                gchar* content = atspi_text_get_text(s->editorText, 0, -1, &error);
                if (!error && content)
                    text = QString::fromUtf8(content);
                g_clear_error(&error);
                g_free(content);
                return text.has_value();
            },
            30);
        return text.value_or(QStringLiteral("(the editor's text could not be read)"));
    }

    // One dictation into the window in front; the record it left. Into the editor, the time
    // from the key's release until its text grew goes into the figures.
    static std::optional<Record> dictate(unsigned long window, const Clip& clip)
    {
        if (!s->x.activate(window))
            return std::nullopt;
        ownClipboard();
        const qsizetype before = records().size();
        const bool editor = window == s->editorWindow;
        const int characters = editor ? editorCharacters() : -1;
        if (!press(clip, 0.5))
            return std::nullopt;
        if (characters >= 0) {
            QElapsedTimer arrival;
            arrival.start();
            // The test owns the user's clipboard: it answers the program's reads of it while
            // it waits, or the program's paste waits on it.
            while (editorCharacters() <= characters && arrival.elapsed() < 120000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                QThread::msleep(2);
            }
            if (editorCharacters() > characters)
                s->editorInserted.append(double(s->keyUp.nsecsElapsed() - s->keyUpAt) / 1e9);
        }
        QList<Record> after;
        if (!waitFor([&] { return (after = records()).size() > before; }, 120))
            return std::nullopt;
        // The clipboard goes back to the user once the paste is done.
        waitFor(clipboardIsTheUsers, 10);
        if (after.last().micReady >= 0)
            s->micReady.append(after.last().micReady);
        return after.last();
    }

    // The editor's text, saved to its file; waits until it holds `expected`.
    static QString editorText(const std::function<bool(const QString&)>& expected)
    {
        return savedText(s->x, s->editorWindow, editorFile(), expected);
    }
};

TEST_F(Desktop, TheWordsArriveInTheEditorAndTheUsersClipboardStays)
{
    QStringList typed;
    for (const Clip& clip : editorClips) {
        SCOPED_TRACE(clip.id.toStdString());
        const auto record = dictate(s->editorWindow, clip);
        ASSERT_TRUE(record) << "no dictation was recorded";
        EXPECT_EQ(record->mode, QStringLiteral("pasted"));
        const QString lowered = record->inserted.toLower();
        EXPECT_TRUE(std::any_of(clip.words.begin(), clip.words.end(), [&](const QString& w) { return lowered.contains(w); }))
            << record->inserted.toStdString();
        EXPECT_TRUE(clipboardIsTheUsers()) << "the clipboard was not given back";
        typed.append(record->inserted.trimmed());
    }
    const QString text = editorText([&](const QString& t) {
        return std::all_of(typed.begin(), typed.end(), [&](const QString& piece) { return t.contains(piece); });
    });
    for (const QString& piece : typed)
        EXPECT_TRUE(text.contains(piece)) << "missing from the editor: " << piece.toStdString() << "\nin: " << text.toStdString();
}

TEST_F(Desktop, AWordSpokenAtTheMomentOfThePressArrives)
{
    // "He was not an ill disposed young man": its first word starts at once.
    const Clip clip{QStringLiteral("0880"), {}};
    for (int i = 0; i < 4; ++i) {
        const auto record = dictate(s->editorWindow, clip);
        ASSERT_TRUE(record);
        EXPECT_TRUE(record->inserted.trimmed().startsWith(QStringLiteral("he "), Qt::CaseInsensitive))
            << record->inserted.toStdString();
    }
}

TEST_F(Desktop, TheWordsArriveInTheTerminal)
{
    const auto record = dictate(s->terminalWindow, editorClips[4]);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->mode, QStringLiteral("pasted"));
    EXPECT_TRUE(waitFor([&] { return readFile(terminalFile()).contains(record->inserted.trimmed()); }, 30))
        << "terminal: " << readFile(terminalFile()).toStdString() << "\ninserted: " << record->inserted.toStdString();

    // The next one right after is set apart from it by a space, as in an editor.
    const auto next = dictate(s->terminalWindow, editorClips[1]);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->inserted.startsWith(u' ')) << next->inserted.toStdString();
    const QString joined = record->inserted.trimmed() + u' ' + next->inserted.trimmed();
    EXPECT_TRUE(waitFor([&] { return readFile(terminalFile()).contains(joined); }, 30))
        << "terminal: " << readFile(terminalFile()).toStdString() << "\nexpected: " << joined.toStdString();
}

TEST_F(Desktop, AShortTapAndASilentHoldTypeNothing)
{
    ASSERT_TRUE(s->x.activate(s->editorWindow));
    const QString before = editorTextNow();
    const int pastes = logCount(QStringLiteral("Paste dispatched"));
    const qsizetype kept = records().size();

    // A tap of about 0.1 s: the stray-tap road, once the double-tap window has passed.
    const int strays = logCount(QStringLiteral("cancel(strayTap)"));
    ASSERT_TRUE(press(std::nullopt, 0.1));
    EXPECT_TRUE(waitFor([&] { return logCount(QStringLiteral("cancel(strayTap)")) > strays; }, 30))
        << "a short tap was not taken for a tap";

    // A hold of silence. What reaches the virtual microphone meanwhile is recorded: the
    // cues must play on the default output, not into the microphone's sink listed first.
    QProcess microphone;
    microphone.start(QStringLiteral("parec"), {QStringLiteral("--device=vmic.monitor"), QStringLiteral("--format=s16le"),
                                               QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"),
                                               QStringLiteral("--raw")});
    ASSERT_TRUE(microphone.waitForStarted(10000));
    pause(0.5);
    const int silent = logCount(QStringLiteral("No speech heard"));
    ASSERT_TRUE(press(std::nullopt, 1.5));
    EXPECT_TRUE(waitFor([&] { return logCount(QStringLiteral("No speech heard")) > silent; }, 60));
    pause(0.5);
    microphone.terminate();
    microphone.waitForFinished(5000);
    const QByteArray heard = microphone.readAllStandardOutput();
    EXPECT_GT(heard.size(), 16000) << "nothing was recorded from the virtual microphone";
    int loudest = 0;
    for (qsizetype i = 0; i + 1 < heard.size(); i += 2)
        loudest = std::max(loudest, std::abs(int(qint16(quint8(heard[i]) | (quint8(heard[i + 1]) << 8)))));
    EXPECT_LT(loudest, 64) << "a cue was played into the virtual microphone";

    pause(1.0);
    EXPECT_EQ(logCount(QStringLiteral("Paste dispatched")), pastes);
    // The silent hold may be kept in the history, with nothing inserted.
    for (const Record& record : records().mid(kept))
        EXPECT_TRUE(record.inserted.isEmpty()) << record.inserted.toStdString();
    EXPECT_EQ(editorTextNow(), before);

    // And the program still answers.
    const auto record = dictate(s->editorWindow, editorClips[1]);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->mode, QStringLiteral("pasted"));
}

TEST_F(Desktop, ThePillAndACardLeaveTheEditorItsFocusAndCaret)
{
    ASSERT_TRUE(s->x.activate(s->editorWindow));
    s->x.key(XK_p, true);
    s->x.key(XK_p, false);
    // A silent hold: the pill opens, waits and then says it heard nothing, animating all along.
    const int silent = logCount(QStringLiteral("No speech heard"));
    s->x.key(XK_Super_R, true);
    bool shown = false;
    bool focusKept = true;
    const bool held = waitFor(
        [&] {
            shown = shown || s->x.shownWindow(s->tovik->pid(), 400, 124).has_value();
            focusKept = focusKept && s->x.activeWindow() == s->editorWindow;
            return false;
        },
        1.5);
    (void)held;
    s->x.key(XK_Super_R, false);
    EXPECT_TRUE(shown) << "the pill's panel did not show";
    ASSERT_TRUE(waitFor([&] { return logCount(QStringLiteral("No speech heard")) > silent; }, 60));
    // Typed while the pill shows its message: the letter lands right after the first one.
    s->x.key(XK_q, true);
    s->x.key(XK_q, false);
    waitFor(
        [&] {
            focusKept = focusKept && s->x.activeWindow() == s->editorWindow;
            return false;
        },
        0.5);
    EXPECT_TRUE(focusKept) << "the editor lost the keyboard focus while the pill showed";

    // A short tap brings the notice card; the editor stays in front with its caret.
    pause(4.5); // the tap note is not repeated within 4 s
    const int strays = logCount(QStringLiteral("cancel(strayTap)"));
    ASSERT_TRUE(press(std::nullopt, 0.1));
    ASSERT_TRUE(waitFor([&] { return logCount(QStringLiteral("cancel(strayTap)")) > strays; }, 30));
    EXPECT_TRUE(waitFor([&] { return s->x.shownWindow(s->tovik->pid(), 360 + 48).has_value(); }, 10))
        << "the notice card did not show";
    EXPECT_EQ(s->x.activeWindow(), s->editorWindow) << "the notice card took the focus";
    s->x.key(XK_r, true);
    s->x.key(XK_r, false);

    const QString text = editorText([](const QString& t) { return t.contains(QStringLiteral("pqr")); });
    EXPECT_TRUE(text.contains(QStringLiteral("pqr"))) << text.toStdString();
}

TEST_F(Desktop, TheScreenProbeCapturesTheEditor)
{
    const QString out = workFolder() + QStringLiteral("/probe");
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(qEnvironmentVariable("TOVIK_EXECUTABLE"),
                {QStringLiteral("--screen-probe"), QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("--pid"),
                 QString::number(s->editor->pid()), QStringLiteral("--out"), out});
    ASSERT_TRUE(waitFor([&] { return probe.state() == QProcess::NotRunning; }, 120)) << "the probe did not finish";
    probe.waitForFinished(1000);
    const QString said = QString::fromUtf8(probe.readAll());
    EXPECT_EQ(probe.exitCode(), 0) << said.toStdString();
    const QStringList captures = QDir(out).entryList({QStringLiteral("*.json")}, QDir::Files);
    ASSERT_FALSE(captures.isEmpty()) << said.toStdString();
    const QString capture = readFile(QDir(out).filePath(captures.first())).toLower();
    const QString editor = readFile(editorFile()).toLower();
    // A word the editor holds (dictated above) is in the capture.
    const QStringList words = editor.split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts);
    ASSERT_FALSE(words.isEmpty());
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const QString& w) { return w.size() > 4 && capture.contains(w); }))
        << capture.left(2000).toStdString();
}

// The practice box is a text field of Tovik's own window: a dictation reaches it through
// the same paste as any editor's, and the lesson sees it land. The setup checklist's
// hands-free task opens the lesson, as a user opens it.
TEST_F(Desktop, ADictationLandsInThePracticeBoxAndFinishesTheLesson)
{
    const qint64 tovik = s->tovik->pid();
    QProcess second;
    second.start(qEnvironmentVariable("TOVIK_EXECUTABLE"), {QStringLiteral("--section"), QStringLiteral("home")});
    ASSERT_TRUE(second.waitForFinished(30000));
    // The window is taller than this screen: the sidebar's sections scroll above its pinned last
    // rows, so the wheel brings the hands-free task up into view, as a user would.
    std::optional<QRect> row;
    std::optional<QRect> footer;
    ASSERT_TRUE(waitFor([&] {
        return (row = buttonOnScreen(tovik, QStringLiteral("Add a name to Dictionary"))).has_value() &&
               (footer = buttonOnScreen(tovik, QStringLiteral("Send feedback"))).has_value();
    }, 60)) << "the checklist did not show\n"
            << shownElements(tovik);
    Pointer pointer;
    pointer.glideTo(QPoint(row->center().x(), 300)); // over the sections, which scroll
    ASSERT_TRUE(waitFor([&] {
        row = buttonOnScreen(tovik, QStringLiteral("Try hands free"));
        if (row && row->bottom() < 560) // clear of the pinned rows and cards under it
            return true;
        pointer.scrollDown();
        return false;
    }, 30)) << shownElements(tovik);
    pointer.glideTo(row->center());
    pointer.click();
    std::optional<QRect> tryIt;
    ASSERT_TRUE(waitFor([&] { return (tryIt = buttonOnScreen(tovik, QStringLiteral("Try it now"))).has_value(); }, 30))
        << shownElements(tovik);
    pointer.glideTo(tryIt->center());
    pointer.click();
    pointer.moveTo(QPoint(1, 1));

    // The lesson's e-mail body, read as a screen reader reads it.
    AtspiText* box = nullptr;
    const auto boxCharacters = [&] {
        if (!box)
            walkApplication(tovik, [&](AtspiAccessible* node) {
                if (nameOf(node) == QStringLiteral("Email body"))
                    box = atspi_accessible_get_text_iface(node);
                return box != nullptr;
            });
        return box ? atspi_text_get_character_count(box, nullptr) : -1;
    };
    ASSERT_TRUE(waitFor([&] { return boxCharacters() == 0; }, 30)) << "no practice box showed\n" << shownElements(tovik);
    const std::optional<unsigned long> window = s->x.windowOf(tovik);
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitFor([&] { return s->x.activeWindow() == window; }, 10)) << "the lesson's window is not in front";
    pause(0.6); // the lesson puts the caret in its box

    ownClipboard();
    const qsizetype before = records().size();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(press(editorClips[1], 0.5));
    // The box is asked from a thread of its own: each question waits on Tovik's main thread,
    // which meanwhile reads the user's clipboard from this test, so this thread keeps
    // answering it.
    std::atomic<qint64> arrivedAt{-1};
    std::thread poller([&] {
        QElapsedTimer arrival;
        arrival.start();
        while (arrival.elapsed() < 120000) {
            if (atspi_text_get_character_count(box, nullptr) > 0) {
                arrivedAt = s->keyUp.nsecsElapsed();
                return;
            }
            QThread::msleep(2);
        }
    });
    QElapsedTimer bound;
    bound.start();
    while (arrivedAt < 0 && bound.elapsed() < 121000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    poller.join();
    ASSERT_GE(arrivedAt.load(), 0) << "nothing arrived in the practice box\n" << logText().right(3000).toStdString();
    s->practiceInserted.append(double(arrivedAt - s->keyUpAt) / 1e9);

    QList<Record> after;
    ASSERT_TRUE(waitFor([&] { return (after = records()).size() > before; }, 120));
    EXPECT_EQ(after.last().mode, QStringLiteral("pasted"));
    std::printf("[figures] the practice box's dictation: inserted %.0f ms after the key's release by its own record\n",
                after.last().insertedAfter * 1000);
    EXPECT_TRUE(waitFor(clipboardIsTheUsers, 10)) << "the clipboard was not given back";
    EXPECT_TRUE(waitFor([&] { return showsNamed(tovik, QStringLiteral("Hands free, done. Talk as long as you like.")); }, 30))
        << "the lesson did not see its text land\n"
        << shownElements(tovik);
    EXPECT_TRUE(waitFor([&] { return logCount(QStringLiteral("Practice done: handsFree")) > 0; }, 10));
    if (box)
        g_object_unref(box);
}

} // namespace
} // namespace tovik::desktop
