// Insertion across applications we did not write, where it used to go wrong: LibreOffice
// Writer visited a second time (no new focus event, a deep tree), Chromium without its
// accessibility switch (no tree at all: a textarea and a password field), Emacs (its own
// paste and copy keys), mousepad busy when the paste key reaches it and stopped across the
// key's release, and a terminal dictated into twice. For each: what arrived, the user's clipboard byte for byte (a text,
// an HTML and an image type), the spacing between dictations and what the pill said.

#include "desktop_session.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <atspi/atspi.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace tovik::desktop {
namespace {

const QString clipFolder = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");

// The user's clipboard: a text, an HTML fragment and a small PNG.
const QByteArray userText = QByteArrayLiteral("the user's own words");
const QByteArray userHtml = QByteArrayLiteral("<p>the <b>user's</b> own words</p>");
const QByteArray userPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP4z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==");

QString clip(const char* id)
{
    return clipFolder + QLatin1String(id) + QStringLiteral(".wav");
}

// The words the history keeps of each dictation, and how each was inserted.
struct Dictation {
    QString text;
    QString mode;
};

QList<Dictation> dictations()
{
    const QString db = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tovik/tovik.sqlite");
    if (!QFileInfo::exists(db))
        return {};
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-json"), QStringLiteral("-readonly"), db,
                                             QStringLiteral("SELECT insertedText, insertionMode FROM dictation ORDER BY id")});
    if (!sqlite.waitForFinished(20000))
        return {};
    QList<Dictation> out;
    for (const QJsonValue& row : QJsonDocument::fromJson(sqlite.readAllStandardOutput()).array())
        out.append({row[QStringLiteral("insertedText")].toString(), row[QStringLiteral("insertionMode")].toString()});
    return out;
}

// The title of a window (where the test page writes what its fields hold).
QString windowTitle(unsigned long window)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return {};
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QString out;
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 4096, False,
                           XInternAtom(dpy, "UTF8_STRING", False), &type, &format, &count, &after, &data)
            == Success
        && data)
        out = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
    if (data)
        XFree(data);
    XCloseDisplay(dpy);
    return out;
}

// The texts of a process's paragraphs (Writer's document).
QString paragraphsOf(qint64 pid)
{
    return paragraphTextsOf(pid).join(u'\n');
}

QString said(bool which, const char* yes, const char* no)
{
    return QString::fromLatin1(which ? yes : no);
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class InsertionMatrix : public testing::Test {
protected:
    struct Session {
        X11 x;
        std::unique_ptr<Program> tovik;
        std::unique_ptr<Program> editor;
        std::unique_ptr<UserClipboard> users;
        unsigned long editorWindow = 0;
        QList<double> keyUpToText;
        QStringList rows;
    };
    static inline std::unique_ptr<Session> s;
    static inline QString setupError;

    static QString file(const char* name) { return workFolder() + QStringLiteral("/matrix-") + QLatin1String(name); }

    static void SetUpTestSuite()
    {
        s = std::make_unique<Session>();
        if (workFolder().isEmpty() || !s->x.isOpen()) {
            setupError = QStringLiteral("run through run_desktop.sh");
            return;
        }
        QFile(file("mousepad.txt")).open(QIODevice::WriteOnly);
        s->editor = std::make_unique<Program>(QStringLiteral("mousepad"), QStringList{file("mousepad.txt")},
                                              file("mousepad.log"));
        if (!waitFor([] { return s->x.windowOf(s->editor->pid()).has_value(); }, 60)) {
            setupError = QStringLiteral("mousepad did not open a window");
            return;
        }
        s->editorWindow = *s->x.windowOf(s->editor->pid());
        setupError = startTovik(s->tovik, QStringLiteral("matrix-tovik.out"));
    }

    static void TearDownTestSuite()
    {
        if (s && !s->rows.isEmpty()) {
            std::printf("insertion matrix:\n");
            for (const QString& row : std::as_const(s->rows))
                std::printf("  %s\n", qPrintable(row));
            std::printf("insertion matrix: key-up to text, median %.0f ms over %lld dictations\n",
                        median(s->keyUpToText) * 1000, qint64(s->keyUpToText.size()));
            // The program's own account: how much of it was the speech engine.
            QList<double> engine;
            QList<double> inserted;
            static const QRegularExpression times(QStringLiteral("Dictation: .*STT (\\d+) ms.*inserted (\\d+) ms"));
            for (const QString& line : logText().split(u'\n')) {
                if (const auto match = times.match(line); match.hasMatch()) {
                    engine.append(match.captured(1).toDouble());
                    inserted.append(match.captured(2).toDouble());
                }
            }
            std::printf("insertion matrix: the program's key-up to paste, median %.0f ms, of which the speech engine %.0f ms\n",
                        median(inserted), median(engine));
        }
        s.reset();
    }

    void SetUp() override
    {
        if (!setupError.isEmpty())
            GTEST_SKIP() << setupError.toStdString();
    }

    // The user copies in another program, and whether it stands there byte for byte.
    static void userCopies()
    {
        s->users.reset();
        s->users = std::make_unique<UserClipboard>(UserClipboard::Content{{QStringLiteral("text/plain"), userText},
                                                                          {QStringLiteral("text/html"), userHtml},
                                                                          {QStringLiteral("image/png"), userPng}},
                                                   UserClipboard::Selection::clipboard);
        EXPECT_TRUE(s->users->isHeld()) << "the user's clipboard could not be set";
        pause(0.2);
    }
    static bool holdsTheUsers()
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->data(QStringLiteral("text/plain")) == userText && data->data(QStringLiteral("text/html")) == userHtml
            && data->data(QStringLiteral("image/png")) == userPng;
    }
    static QString clipboardText()
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data ? QString::fromUtf8(data->data(QStringLiteral("text/plain"))) : QString();
    }

    // One held dictation into the window in front: the clip spoken, the key let go. Returns
    // the history's row for it. `atKeyUp` runs just before the key is let go.
    static std::optional<Dictation> dictate(const char* id, const std::function<bool()>& arrived = {},
                                            const std::function<void()>& atKeyUp = {})
    {
        const qsizetype before = dictations().size();
        s->x.key(XK_Super_R, true);
        QProcess player;
        player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"), clip(id)});
        waitFor([&] { return player.state() == QProcess::NotRunning; }, 60);
        pause(0.4);
        if (atKeyUp)
            atKeyUp();
        s->x.key(XK_Super_R, false);
        QElapsedTimer sinceKeyUp;
        sinceKeyUp.start();
        if (arrived && waitFor(arrived, 30))
            s->keyUpToText.append(sinceKeyUp.elapsed() / 1000.0);
        std::optional<Dictation> row;
        waitFor(
            [&] {
                const QList<Dictation> all = dictations();
                if (all.size() > before)
                    row = all.last();
                return row.has_value();
            },
            120);
        pause(0.3);
        return row;
    }

    // The pill's last words since `from` lines of it.
    static QString pillSince(int from)
    {
        const QStringList lines = logText().split(u'\n');
        QString last;
        int seen = 0;
        for (const QString& line : lines) {
            const qsizetype at = line.indexOf(QStringLiteral("Pill: "));
            if (at < 0)
                continue;
            if (++seen > from)
                last = line.mid(at + 6).trimmed();
        }
        return last;
    }
    static int pillCount() { return logCount(QStringLiteral("Pill: ")); }

    static void row(const QString& app, const QString& outcome) { s->rows.append(app + QStringLiteral(": ") + outcome); }
};

// Writer sends no new focus event when the user comes back to it from another application,
// and its focused paragraph sits deep under toolbars and sidebars.
TEST_F(InsertionMatrix, WriterGetsTheDictationOnASecondVisit)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice Writer is not installed (scripts/setup.sh installs it)";
    qputenv("SAL_USE_VCLPLUGIN", "gtk3");
    Program writer(QStringLiteral("soffice"),
                   {QStringLiteral("--writer"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                    QStringLiteral("--nofirststartwizard"),
                    QStringLiteral("-env:UserInstallation=file://") + workFolder() + QStringLiteral("/lo-profile")},
                   file("writer.log"));
    // soffice hands over to its own process: the window is found by its title.
    std::optional<unsigned long> window;
    ASSERT_TRUE(waitFor(
        [&] {
            window = s->x.activeWindow();
            return window && windowTitle(*window).contains(QStringLiteral("Writer"));
        },
        90))
        << "Writer did not open its window";
    // Writer itself is soffice.bin under the launcher the test started.
    std::optional<qint64> office;
    ASSERT_TRUE(waitFor([&] { return (office = descendantNamed(writer.pid(), QStringLiteral("soffice.bin"))).has_value(); }, 30))
        << "Writer's process is not one the test started";
    const qint64 pid = *office;
    // The document shows in the tree a while after the window.
    ASSERT_TRUE(waitFor(
        [&] {
            bool found = false;
            walkApplication(pid, [&](AtspiAccessible* node) {
                found = atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_PARAGRAPH;
                return found;
            });
            return found;
        },
        60))
        << "Writer's document did not show in its accessibility tree";
    pause(1.0);
    // The first visit, then another application and back.
    const auto first = dictate("0930", [&] { return paragraphsOf(pid).trimmed().size() > 3; });
    ASSERT_TRUE(first);
    ASSERT_TRUE(s->x.activate(s->editorWindow));
    pause(1.0);
    ASSERT_TRUE(s->x.activate(*window));
    pause(1.0);
    userCopies();
    const int pills = pillCount();
    const qsizetype had = paragraphsOf(pid).size();
    const auto got = dictate("0880", [&] { return paragraphsOf(pid).size() > had + 3; });
    ASSERT_TRUE(got);
    const QString text = paragraphsOf(pid);
    row(QStringLiteral("Writer, second visit"),
        got->mode + QStringLiteral(", arrived ") + said(text.contains(got->text.trimmed()), "yes", "no")
            + QStringLiteral(", clipboard ") + said(holdsTheUsers(), "back", "lost") + QStringLiteral(", pill ")
            + (pillSince(pills).isEmpty() ? QStringLiteral("inserted") : pillSince(pills)));
    EXPECT_EQ(got->mode, QStringLiteral("pasted"));
    EXPECT_TRUE(text.contains(got->text.trimmed())) << "Writer holds: " << text.toStdString();
    EXPECT_TRUE(waitFor(holdsTheUsers, 10)) << "the user's clipboard was not given back";
    EXPECT_EQ(pillSince(pills).toStdString(), "") << "the pill said something other than inserted";
    QProcess::execute(QStringLiteral("pkill"), {QStringLiteral("-P"), QString::number(writer.pid())});
}

// Chromium started without its accessibility switch shows no tree: the textarea gets the
// text (unverified, and said so) and the user's clipboard comes back; nothing tells which of
// its fields has the caret, so no dictation there starts with a space a field that may be
// empty would keep; its password field keeps nothing on the clipboard.
TEST_F(InsertionMatrix, ChromiumWithoutItsTreeGetsTheTextAndGivesTheClipboardBack)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "Chromium is not installed (scripts/setup.sh installs it)";
    QFile page(file("page.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><textarea id=t autofocus rows=5 cols=60></textarea><br><input type=password id=p>"
               "<script>const show = () => document.title = 'T[' + t.value + ']P[' + p.value + ']';"
               "t.oninput = show; p.oninput = show; show();</script></body></html>");
    page.close();
    Program browser(chromium,
                    {QStringLiteral("--no-sandbox"), QStringLiteral("--no-first-run"), QStringLiteral("--disable-gpu"),
                     QStringLiteral("--password-store=basic"), QStringLiteral("--user-data-dir=") + file("chromium"),
                     QStringLiteral("file://") + page.fileName()},
                    file("chromium.log"));
    std::optional<unsigned long> window;
    ASSERT_TRUE(waitFor(
        [&] {
            window = s->x.activeWindow();
            return window && windowTitle(*window).startsWith(QStringLiteral("T[]P[]"));
        },
        60))
        << "Chromium did not show the page";
    pause(1.0);
    const auto field = [&](const char* name) {
        const QString title = windowTitle(*window);
        const QString open = QLatin1String(name) + u'[';
        const qsizetype from = title.indexOf(open) + open.size();
        return title.mid(from, title.indexOf(u']', from) - from);
    };

    userCopies();
    int pills = pillCount();
    const auto first = dictate("0880", [&] { return !field("T").isEmpty(); });
    ASSERT_TRUE(first);
    EXPECT_TRUE(waitFor(holdsTheUsers, 10)) << "the user's clipboard was not given back";
    const QString firstPill = pillSince(pills);
    pills = pillCount();
    const auto second = dictate("0920", [&] { return field("T").size() > first->text.size(); });
    ASSERT_TRUE(second);
    waitFor([&] { return field("T").size() >= first->text.size() + second->text.size(); }, 10);
    const QString area = field("T");
    row(QStringLiteral("Chromium textarea, no tree"),
        first->mode + u'/' + second->mode + QStringLiteral(", holds \"") + area + QStringLiteral("\", clipboard ")
            + said(holdsTheUsers(), "back", "lost") + QStringLiteral(", pill ") + firstPill);
    EXPECT_EQ(area.toStdString(), (first->text + second->text).toStdString()) << "both dictations, in order";
    EXPECT_FALSE(second->text.startsWith(u' ')) << "a space guessed for a field nothing shows: " << second->text.toStdString();
    EXPECT_EQ(first->mode, QStringLiteral("pasted-unverified"));
    EXPECT_EQ(firstPill.toStdString(), "Pasted, but this window can't confirm it");
    EXPECT_TRUE(waitFor(holdsTheUsers, 10)) << "the user's clipboard was not given back";

    // The password field: whatever happens, the dictation never stays on the clipboard.
    s->x.key(XK_Tab, true);
    s->x.key(XK_Tab, false);
    pause(0.5);
    userCopies();
    pills = pillCount();
    const auto secret = dictate("0930", [&] { return !field("P").isEmpty(); });
    ASSERT_TRUE(secret);
    pause(0.5);
    row(QStringLiteral("Chromium password field, no tree"),
        secret->mode + QStringLiteral(", clipboard ") + said(holdsTheUsers(), "back", "lost") + QStringLiteral(", pill ")
            + pillSince(pills));
    EXPECT_TRUE(waitFor(holdsTheUsers, 10)) << "the clipboard holds: " << clipboardText().toStdString();
    EXPECT_NE(clipboardText(), secret->text);
    const QString password = field("P");
    EXPECT_FALSE(password.startsWith(u' ') || password.startsWith(QChar(0xa0))) << "the empty field got: " << password.toStdString();
    QProcess::execute(QStringLiteral("kill"), {QString::number(browser.pid())});
}

// Emacs: Control-V scrolls and Control-C is a prefix key there; it pastes with Shift-Insert.
TEST_F(InsertionMatrix, EmacsGetsTheTextThroughItsOwnPasteKey)
{
    const QString emacs = QStandardPaths::findExecutable(QStringLiteral("emacs"));
    if (emacs.isEmpty())
        GTEST_SKIP() << "Emacs is not installed (scripts/setup.sh installs it)";
    const QString out = file("emacs.txt");
    // The buffer is written to a file twice a second, for the test to read.
    const QString lisp = QStringLiteral(
                             "(progn (setq inhibit-startup-screen t) (switch-to-buffer \"dictation\")"
                             " (run-with-timer 0.5 0.5 (lambda () (with-current-buffer \"dictation\""
                             " (write-region nil nil \"%1\" nil 'quiet)))))")
                             .arg(out);
    Program editor(emacs, {QStringLiteral("-Q"), QStringLiteral("--eval"), lisp}, file("emacs.log"));
    ASSERT_TRUE(waitFor([&] { return s->x.windowOf(editor.pid()).has_value() && QFileInfo::exists(out); }, 60))
        << "Emacs did not open its window";
    const unsigned long window = *s->x.windowOf(editor.pid());
    ASSERT_TRUE(s->x.activate(window));
    pause(1.0);
    userCopies();
    const int pills = pillCount();
    const auto got = dictate("0880", [&] { return readFile(out).trimmed().size() > 3; });
    ASSERT_TRUE(got);
    waitFor([&] { return readFile(out).contains(got->text.trimmed()); }, 10);
    const QString text = readFile(out);
    row(QStringLiteral("Emacs"), got->mode + QStringLiteral(", holds \"") + text + QStringLiteral("\", clipboard ")
                                     + said(holdsTheUsers(), "back", "lost") + QStringLiteral(", pill ")
                                     + (pillSince(pills).isEmpty() ? QStringLiteral("inserted") : pillSince(pills)));
    EXPECT_EQ(text.trimmed().toStdString(), got->text.trimmed().toStdString());
    EXPECT_NE(got->mode, QStringLiteral("copied"));
    EXPECT_TRUE(waitFor(holdsTheUsers, 10)) << "the user's clipboard was not given back";
}

// mousepad busy when the paste key reaches it (stopped as Tovik saves the user's clipboard,
// before it takes the clipboard for the paste): for a moment it reads the text late and the
// user's clipboard waits for it; for longer than the wait, the dictation stays on the
// clipboard, the pill says so, and the text arrives once mousepad runs again.
TEST_F(InsertionMatrix, ABusyEditorGetsTheDictationNotTheUsersClipboard)
{
    ASSERT_TRUE(s->x.activate(s->editorWindow));
    pause(0.5);
    const auto saved = [&](const QString& needle) {
        return savedText(s->x, s->editorWindow, file("mousepad.txt"), [&](const QString& t) { return t.contains(needle); });
    };
    const pid_t editor = pid_t(s->editor->pid());
    std::atomic<bool> stopped = false;
    // Armed at the key-up: Tovik's next read of the user's clipboard keeps it just before it
    // takes the clipboard for the paste, so mousepad stops before any paste key reaches it.
    // The hook runs on the clipboard's own thread; mousepad goes on from one of its own.
    const auto stopFor = [&](double seconds) {
        return [&stopped, editor, seconds] {
            stopped = false;
            s->users->onNextRead([&stopped, editor, seconds] {
                ::kill(editor, SIGSTOP);
                stopped = true;
                std::thread([editor, seconds] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 1000)));
                    ::kill(editor, SIGCONT);
                }).detach();
            });
        };
    };

    userCopies();
    int pills = pillCount();
    const auto brief = dictate("0880", {}, stopFor(1.0));
    ASSERT_TRUE(brief);
    ASSERT_TRUE(stopped) << "Tovik never read the user's clipboard to keep it";
    const QString afterBrief = saved(brief->text.trimmed());
    row(QStringLiteral("mousepad stopped 1 s as the paste goes out"),
        brief->mode + QStringLiteral(", arrived ") + said(afterBrief.contains(brief->text.trimmed()), "yes", "no")
            + QStringLiteral(", clipboard ") + said(holdsTheUsers(), "back", "lost") + QStringLiteral(", pill ")
            + (pillSince(pills).isEmpty() ? QStringLiteral("inserted") : pillSince(pills)));
    EXPECT_TRUE(afterBrief.contains(brief->text.trimmed())) << "mousepad holds: " << afterBrief.toStdString();
    EXPECT_FALSE(afterBrief.contains(QString::fromUtf8(userText))) << "the user's old clipboard was pasted";
    EXPECT_EQ(brief->mode, QStringLiteral("pasted"));
    EXPECT_TRUE(waitFor(holdsTheUsers, 10)) << "the user's clipboard was not given back";

    userCopies();
    pills = pillCount();
    const auto longer = dictate("0920", {}, stopFor(3.0));
    ASSERT_TRUE(longer);
    ASSERT_TRUE(stopped) << "Tovik never read the user's clipboard to keep it";
    const QString afterLonger = saved(longer->text.trimmed());
    row(QStringLiteral("mousepad stopped 3 s as the paste goes out"),
        longer->mode + QStringLiteral(", arrived late ") + said(afterLonger.contains(longer->text.trimmed()), "yes", "no")
            + QStringLiteral(", clipboard holds ") + said(clipboardText() == longer->text, "the dictation", "other")
            + QStringLiteral(", pill ") + pillSince(pills));
    EXPECT_EQ(longer->mode, QStringLiteral("copied"));
    EXPECT_EQ(pillSince(pills).toStdString(), "Copied to clipboard, Ctrl+V");
    EXPECT_EQ(clipboardText().toStdString(), longer->text.toStdString()) << "the dictation is not on the clipboard as the pill says";
    EXPECT_TRUE(afterLonger.contains(longer->text.trimmed())) << "mousepad holds: " << afterLonger.toStdString();
    EXPECT_FALSE(afterLonger.contains(QString::fromUtf8(userText))) << "the user's old clipboard was pasted";
}

// mousepad stopped before the key goes up and for 3 s after: it cannot be asked what has the
// focus when the key is let go. Once it answers again it gets the dictation, and the user's
// clipboard comes back byte for byte.
TEST_F(InsertionMatrix, AnEditorStoppedAcrossTheKeyUpGetsTheDictationOnceItAnswers)
{
    ASSERT_TRUE(s->x.activate(s->editorWindow));
    pause(0.5);
    userCopies();
    const int pills = pillCount();
    const pid_t editor = pid_t(s->editor->pid());
    const auto got = dictate("0930", {}, [&] {
        ::kill(editor, SIGSTOP);
        QTimer::singleShot(3000, [editor] { ::kill(editor, SIGCONT); });
    });
    ::kill(editor, SIGCONT); // however the dictation ended
    ASSERT_TRUE(got);
    const QString text = savedText(s->x, s->editorWindow, file("mousepad.txt"),
                                   [&](const QString& t) { return t.contains(got->text.trimmed()); });
    row(QStringLiteral("mousepad stopped across the key-up for 3 s"),
        got->mode + QStringLiteral(", arrived ") + said(text.contains(got->text.trimmed()), "yes", "no")
            + QStringLiteral(", clipboard ") + said(holdsTheUsers(), "back", "lost") + QStringLiteral(", pill ")
            + (pillSince(pills).isEmpty() ? QStringLiteral("inserted") : pillSince(pills)));
    EXPECT_EQ(got->mode, QStringLiteral("pasted"));
    EXPECT_TRUE(text.contains(got->text.trimmed())) << "mousepad holds: " << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromUtf8(userText))) << "the user's old clipboard was pasted";
    EXPECT_TRUE(waitFor(holdsTheUsers, 10)) << "the clipboard holds: " << clipboardText().toStdString();
    EXPECT_EQ(pillSince(pills).toStdString(), "") << "the pill said something other than inserted";
}

// A terminal in raw mode under a prompt it still shows: its screen is not the line at the
// caret, so each dictation after the first gets its space from the one before, and so does
// one after a dictation into another application.
TEST_F(InsertionMatrix, ATerminalDictatedIntoThriceGetsTheSpaceBetween)
{
    const QString out = file("terminal.txt");
    QFile script(file("terminal.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("printf '$ stty raw -echo; cat > f\\n'\nstty raw -echo\nexec cat > '" + out.toUtf8() + "'\n");
    script.close();
    Program terminal(QStringLiteral("lxterminal"), {QStringLiteral("-e"), QStringLiteral("sh ") + script.fileName()},
                     file("lxterminal.log"));
    // The terminal's own window, once it is in front (the editor was before it).
    std::optional<unsigned long> window;
    ASSERT_TRUE(waitFor(
        [&] {
            window = s->x.windowOf(terminal.pid());
            return QFileInfo::exists(out) && window && s->x.activeWindow() == window;
        },
        60));
    pause(1.0);
    userCopies();
    const auto first = dictate("0880", [&] { return readFile(out).size() > 3; });
    ASSERT_TRUE(first);
    const auto second = dictate("0920", [&] { return readFile(out).size() > first->text.size() + 3; });
    ASSERT_TRUE(second);
    ASSERT_TRUE(s->x.activate(s->editorWindow));
    pause(0.5);
    const auto elsewhere = dictate("0930");
    ASSERT_TRUE(elsewhere);
    ASSERT_TRUE(s->x.activate(*window));
    pause(0.5);
    const qsizetype had = readFile(out).size();
    const auto third = dictate("0880", [&] { return readFile(out).size() > had + 3; });
    ASSERT_TRUE(third);
    waitFor([&] { return readFile(out).size() >= first->text.size() + second->text.size() + third->text.size(); }, 10);
    const QString text = readFile(out);
    row(QStringLiteral("lxterminal in raw mode thrice"), first->mode + u'/' + second->mode + u'/' + third->mode
                                                          + QStringLiteral(", holds \"") + text + QStringLiteral("\", clipboard ")
                                                          + said(holdsTheUsers(), "back", "lost"));
    EXPECT_EQ(text.toStdString(), (first->text + second->text + third->text).toStdString());
    EXPECT_FALSE(first->text.startsWith(u' ')) << "a space before the first: " << first->text.toStdString();
    EXPECT_TRUE(second->text.startsWith(u' ')) << "no space between two dictations: " << second->text.toStdString();
    EXPECT_TRUE(third->text.startsWith(u' ')) << "no space after a dictation elsewhere: " << third->text.toStdString();
    EXPECT_TRUE(waitFor(holdsTheUsers, 10)) << "the user's clipboard was not given back";
}

} // namespace
} // namespace tovik::desktop
