// Command mode on the real desktop: text selected in a GTK editor (mousepad), Control held
// with the trigger key while an instruction plays into the virtual microphone, the model a
// local server speaking OpenAI's wire protocol. The rewrite must replace the selection, the
// user's clipboard must come back and the command must be saved; the note's Undo button,
// found through accessibility as a screen reader would and clicked where it shows, must
// bring the original back.

#include "desktop_accessibility.h"
#include "desktop_session.h"

#include "core/settings/setting_keys.h"
#include "core/settings/tovik_settings.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_model_endpoints.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <atspi/atspi.h>

namespace tovik::desktop {
namespace {

const QString original = QStringLiteral("please send me the report by friday thanks");
const QString rewritten = QStringLiteral("Could you please send me the report by Friday? Thank you.");
const QString userText = QStringLiteral("the user's own clipboard, before the command");
// The note's detail while the pointer rests on it (its countdown waits meanwhile).
const QString hoverHint = QStringLiteral("Waiting while you look.");
const QString instructionClip =
    QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0880.wav");

class DesktopCommand : public testing::Test {
protected:
    struct Session {
        X11 x;
        std::unique_ptr<fakes::FakeHttpServer> model;
        std::unique_ptr<Program> editor;
        std::unique_ptr<Program> tovik;
        std::unique_ptr<UserClipboard> users;
        unsigned long editorWindow = 0;
    };
    static inline std::unique_ptr<Session> s;
    static inline QString setupError;

    static QString editorFile() { return workFolder() + QStringLiteral("/command.txt"); }

    static void SetUpTestSuite()
    {
        s = std::make_unique<Session>();
        if (workFolder().isEmpty() || !s->x.isOpen()) {
            setupError = QStringLiteral("run through run_desktop.sh");
            return;
        }
        s->model = std::make_unique<fakes::FakeHttpServer>();
        s->model->on(QByteArrayLiteral("POST"), QStringLiteral("/v1/responses"),
                     fakes::Reply::events(fakes::openAIAnswer({rewritten.left(20), rewritten.mid(20)})));
        // The user's own OpenAI key, and OpenAI's host on this machine; nothing else is reached.
        TovikSettings::defaults().setString(SettingKeys::openaiCleanupBaseURL, s->model->url(QStringLiteral("/")).toString());
        // The key must not move speech to OpenAI's engine: the instruction is heard on the device.
        TovikSettings::defaults().setString(SettingKeys::sttProvider, QStringLiteral("apple/speech"));
        qputenv("OPENAI_API_KEY", "sk-desktop-test-0123456789abcdef");
        qputenv("NO_PROXY", "127.0.0.1");

        QFile file(editorFile());
        file.open(QIODevice::WriteOnly);
        file.write(original.toUtf8());
        file.close();
        const QString logs = workFolder() + QStringLiteral("/");
        s->editor = std::make_unique<Program>(QStringLiteral("mousepad"), QStringList{editorFile()},
                                              logs + QStringLiteral("mousepad-command.log"));
        if (!waitFor([] { return s->x.windowOf(s->editor->pid()).has_value(); }, 60)) {
            setupError = QStringLiteral("the editor did not open a window");
            return;
        }
        s->editorWindow = *s->x.windowOf(s->editor->pid());
        // The program's own views show to accessibility as they would with a screen reader on.
        atspi_init();
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        setupError = startTovik(s->tovik, QStringLiteral("tovik-command.out"));
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    }

    static void TearDownTestSuite() { s.reset(); }

    void SetUp() override
    {
        if (!setupError.isEmpty())
            GTEST_SKIP() << setupError.toStdString();
        ASSERT_TRUE(s->tovik->isRunning()) << "Tovik ended";
    }

    struct Command {
        QString instruction;
        QString selectedText;
        QString resultText;
        QString insertionMode;
        QString error;
    };
    static QList<Command> commands()
    {
        const QString db = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tovik/tovik.sqlite");
        if (!QFileInfo::exists(db))
            return {};
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {QStringLiteral("-json"), QStringLiteral("-readonly"), db,
                      QStringLiteral("SELECT instruction, selectedText, resultText, insertionMode, error FROM command ORDER BY id")});
        if (!sqlite.waitForFinished(20000))
            return {};
        QList<Command> out;
        for (const QJsonValue& row : QJsonDocument::fromJson(sqlite.readAllStandardOutput()).array()) {
            const QJsonObject o = row.toObject();
            out.append({o.value(QStringLiteral("instruction")).toString(), o.value(QStringLiteral("selectedText")).toString(),
                        o.value(QStringLiteral("resultText")).toString(), o.value(QStringLiteral("insertionMode")).toString(),
                        o.value(QStringLiteral("error")).toString()});
        }
        return out;
    }

    // The user copied a text in another program.
    static void ownClipboard()
    {
        s->users.reset();
        s->users = std::make_unique<UserClipboard>(UserClipboard::Content{{QStringLiteral("text/plain"), userText.toUtf8()}});
        pause(0.1);
    }
    static bool clipboardIsTheUsers()
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->data(QStringLiteral("text/plain")) == userText.toUtf8();
    }

    // The editor's text, saved to its file; waits until `expected` holds.
    static QString editorText(const std::function<bool(const QString&)>& expected)
    {
        return savedText(s->x, s->editorWindow, editorFile(), expected);
    }
};

TEST_F(DesktopCommand, ARewriteReplacesTheSelectionAndTheNotesUndoButtonBringsItBack)
{
    ASSERT_TRUE(s->x.activate(s->editorWindow));
    s->x.chord({XK_Control_L}, XK_a); // the whole text selected
    pause(0.3);
    ownClipboard();
    ASSERT_TRUE(s->users->isHeld()) << "the user's clipboard could not be set";
    const qsizetype before = commands().size();
    const int downs = logCount(QStringLiteral("Right Super down"));
    const int undone = logCount(QStringLiteral("Command Mode: undone (1 step)"));

    // Control first, then the trigger key, held while the instruction plays.
    s->x.key(XK_Control_L, true);
    pause(0.1);
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=200"), instructionClip});
    s->x.key(XK_Super_R, true);
    pause(0.4);
    s->x.key(XK_Control_L, false);
    waitFor([&] { return player.state() == QProcess::NotRunning; }, 60);
    player.waitForFinished(60000);
    pause(0.3);
    s->x.key(XK_Super_R, false);
    ASSERT_TRUE(waitFor([&] { return logCount(QStringLiteral("Right Super down")) > downs; }, 30)) << "the press was not seen";

    // The Keep/Undo note shows once the change is in. The pointer rests on its Undo button at
    // once, which holds the note's countdown for as long as the checks below take. No key is
    // pressed meanwhile: a key would keep the change.
    const qint64 tovik = s->tovik->pid();
    std::optional<QRect> undo;
    ASSERT_TRUE(waitFor([&] { return (undo = buttonOnScreen(tovik, QStringLiteral("Undo"))).has_value(); }, 120))
        << "no Undo button showed\n"
        << logText().right(3000).toStdString();
    Pointer pointer;
    pointer.glideTo(undo->center());
    ASSERT_TRUE(waitFor([&] { return showsNamed(tovik, hoverHint); }, 30)) << "the note did not notice the pointer\n"
                                                                                  << shownElements(tovik);

    QList<Command> after;
    ASSERT_TRUE(waitFor([&] { return (after = commands()).size() > before; }, 60)) << "no command was saved\n"
                                                                                  << logText().right(3000).toStdString();
    const Command& c = after.last();
    EXPECT_EQ(c.error, QString()) << logText().right(3000).toStdString();
    EXPECT_EQ(c.selectedText, original);
    EXPECT_EQ(c.resultText, rewritten);
    EXPECT_EQ(c.insertionMode, QStringLiteral("pasted"));
    EXPECT_FALSE(s->model->requests().isEmpty()) << "the model was not asked";
    EXPECT_TRUE(waitFor([] { return textsOf(s->editor->pid()).contains(rewritten); }, 30))
        << "the selection was not replaced: " << textsOf(s->editor->pid()).join(u'|').toStdString();
    EXPECT_TRUE(waitFor(clipboardIsTheUsers, 10)) << "the user's clipboard was not given back";

    // The button moved as the note took the hover: clicked where it shows now.
    ASSERT_TRUE(waitFor([&] { return (undo = buttonOnScreen(tovik, QStringLiteral("Undo"))).has_value(); }, 10))
        << "the note went away while the pointer rested on it";
    pointer.glideTo(undo->center());
    pause(0.2);
    pointer.click();
    EXPECT_TRUE(waitFor([&] { return logCount(QStringLiteral("Command Mode: undone (1 step)")) > undone; }, 30))
        << "clicked at " << undo->center().x() << "," << undo->center().y() << "\n"
        << shownElements(tovik) << "\n"
        << logText().right(3000).toStdString();
    EXPECT_EQ(s->x.activeWindow(), s->editorWindow) << "the click took the focus from the editor";
    EXPECT_TRUE(waitFor([] { return buttonOnScreen(s->tovik->pid(), QStringLiteral("Redo")).has_value(); }, 30))
        << "the note did not offer Redo";
    pointer.moveTo(QPoint(1, 1));

    const QString text = editorText([](const QString& t) { return t.trimmed() == original; });
    EXPECT_EQ(text.trimmed(), original) << "Undo did not bring the original back";
}

} // namespace
} // namespace tovik::desktop
