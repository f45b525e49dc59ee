#include "headless_sway.h"

#include "core/concurrency/clock.h"
#include "platform/accessibility/ax.h"
#include "platform/accessibility/ax_names.h"
#include "platform/clipboard/in_memory_clipboard.h"
#include "platform/linux/atspi_accessibility.h"
#include "platform/linux/desktop_presence.h"
#include "platform/wayland/data_control_clipboard.h"
#include "platform/wayland/typing_key_poster.h"
#include "platform/wayland/sway_ipc.h"
#include "platform/wayland/sway_windows.h"
#include "platform/wayland/sway_workspace.h"
#include "platform/wayland/virtual_keyboard_poster.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_key_source.h"
#include "platform/wayland/xkb_keymap.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <thread>

namespace tovik::platform {
namespace {

using testing::HeadlessSway;
using testing::waitFor;


void pause(int ms)
{
    waitFor([] { return false; }, ms);
}

// The services against a real compositor: our one virtual keyboard types into a native GTK
// editor and into foot, data control sets, serves and restores the clipboard while they have
// focus, and sway's bindings bring the trigger back as IPC events.
class SwayServices : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!HeadlessSway::unavailableReason().isEmpty())
            return;
        sway = new HeadlessSway;
        if (!sway->isRunning())
            return;
        qputenv("WAYLAND_DISPLAY", sway->waylandDisplay().toLocal8Bit());
    }
    static void TearDownTestSuite()
    {
        services.reset();
        delete sway;
        sway = nullptr;
    }

    struct Services {
        std::shared_ptr<WaylandConnection> connection;
        std::shared_ptr<XkbKeymap> keymap;
        std::shared_ptr<VirtualKeyboardPoster> poster;
        std::shared_ptr<DataControl> control;
        std::unique_ptr<DataControlClipboard> clipboard;
        std::unique_ptr<DataControlClipboard> primary;
    };

    void SetUp() override
    {
        const QString reason = HeadlessSway::unavailableReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(sway && sway->isRunning()) << "sway did not start: " << sway->log().toStdString();
        if (!services) {
            services = std::make_unique<Services>();
            services->connection = WaylandConnection::open();
            ASSERT_TRUE(services->connection);
            services->keymap = XkbKeymap::fromNames({QStringLiteral("evdev"), QStringLiteral("pc105"), QStringLiteral("us"), {}, {}});
            services->poster = std::make_shared<VirtualKeyboardPoster>(services->connection, services->keymap);
            services->control = std::make_shared<DataControl>(services->connection);
            services->clipboard = std::make_unique<DataControlClipboard>(services->control, DataControl::clipboard);
            services->primary = std::make_unique<DataControlClipboard>(services->control, DataControl::primary);
        }
        ASSERT_TRUE(services->poster->isReady());
        ASSERT_TRUE(services->control->isReady());
        ASSERT_TRUE(services->control->hasPrimary());
    }

    static QString run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(sway->clientEnvironment());
        process.start(program, arguments);
        // Our own event loop serves the clipboard they read.
        waitFor([&] { return process.state() == QProcess::NotRunning; }, 5000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    static std::optional<RunningApp> waitForFront(const QString& appId)
    {
        SwayWorkspace workspace(sway->swaySocket());
        std::optional<RunningApp> front;
        waitFor([&] {
            front = workspace.frontmost();
            return front && front->bundleID == appId;
        }, 10000);
        return front;
    }

    bool post(quint32 keySym, KeyModifiers modifiers = {})
    {
        const bool posted = services->poster->post({0, modifiers, keySym});
        pause(30);
        return posted;
    }

    // The chord, then the target's read of our selection: keys posted after it act on the
    // pasted text, not before it arrives.
    void paste(KeyModifiers modifiers)
    {
        const qint64 asked = services->clipboard->requestCount().value_or(0);
        ASSERT_TRUE(post('v', modifiers));
        EXPECT_TRUE(waitFor([&] { return services->clipboard->requestCount().value_or(0) > asked; }, 3000)) << "nobody read the paste (modifiers " << int(modifiers) << ", reads " << asked << ")";
    }

    static inline HeadlessSway* sway = nullptr;
    static inline std::unique_ptr<Services> services;
};

TEST_F(SwayServices, ClipboardIsSetServedAndRestoredWhileOthersHaveFocus)
{
    Clipboard& clipboard = *services->clipboard;
    run(QStringLiteral("wl-copy"), {QStringLiteral("the user's own")});
    waitFor([&] { return clipboard.plainText() == QStringLiteral("the user's own"); }, 3000);
    ASSERT_EQ(clipboard.plainText(), QStringLiteral("the user's own"));
    const qint64 before = clipboard.changeCount();
    const QList<ClipboardItem> saved = clipboard.items();
    ASSERT_EQ(saved.size(), 1);

    clipboard.write({{{ClipboardTypes::plainTextUtf8, QByteArrayLiteral("dictated words")},
                      {ClipboardTypes::transient, QByteArray()}}});
    EXPECT_GT(clipboard.changeCount(), before);
    EXPECT_EQ(run(QStringLiteral("wl-paste"), {QStringLiteral("-n")}), QStringLiteral("dictated words"));
    const QStringList types = run(QStringLiteral("wl-paste"), {QStringLiteral("-l")}).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(types.contains(ClipboardTypes::transient));
    EXPECT_TRUE(types.contains(ClipboardTypes::kdePasswordManagerHint)) << "transient content is hidden from managers";

    const qint64 ours = clipboard.changeCount();
    run(QStringLiteral("wl-copy"), {QStringLiteral("copied meanwhile")});
    waitFor([&] { return clipboard.changeCount() > ours; }, 3000);
    EXPECT_GT(clipboard.changeCount(), ours) << "another program's copy counts as a change";
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("copied meanwhile"));

    clipboard.write(saved);
    EXPECT_EQ(run(QStringLiteral("wl-paste"), {QStringLiteral("-n")}), QStringLiteral("the user's own"));

    services->primary->write({{{ClipboardTypes::plainTextUtf8, QByteArrayLiteral("for the terminal")}}});
    EXPECT_EQ(run(QStringLiteral("wl-paste"), {QStringLiteral("-p"), QStringLiteral("-n")}), QStringLiteral("for the terminal"));
    EXPECT_EQ(run(QStringLiteral("wl-paste"), {QStringLiteral("-n")}), QStringLiteral("the user's own")) << "the primary is apart";
}

// Qt's own clipboard, when the user pastes into one of our windows, waits for the text with
// the main thread blocked: our selection is served all the same.
TEST_F(SwayServices, AReaderInThisProcessIsServedWhileTheMainThreadWaits)
{
    services->clipboard->write({{{ClipboardTypes::plainTextUtf8, QByteArrayLiteral("into our own window")}}});
    DataControl reader(WaylandConnection::open());
    ASSERT_TRUE(reader.isReady());
    waitFor([&] { return reader.types(DataControl::clipboard).contains(ClipboardTypes::plainTextUtf8); }, 3000);
    const qint64 asked = services->clipboard->requestCount().value_or(0);
    // data() polls the pipe on this thread, so nothing of the main loop runs meanwhile.
    EXPECT_EQ(reader.data(DataControl::clipboard, ClipboardTypes::plainTextUtf8), QByteArrayLiteral("into our own window"));
    EXPECT_GT(services->clipboard->requestCount().value_or(0), asked);
}

TEST_F(SwayServices, VirtualKeyboardPastesAndEditsInGtkAndFoot)
{
    sway->start(QStringLiteral("mousepad"), {QStringLiteral("--disable-server")});
    const auto editor = waitForFront(QStringLiteral("mousepad")) ;
    ASSERT_TRUE(editor) << "mousepad never had focus";
    EXPECT_GT(editor->pid, 0);
    pause(300);

    // GTK reads a paste on its own time while the keys behind it go on: a key posted before
    // the text is in would act on the text without it. The editor's text, as a screen reader
    // reads it, says when it is in.
    AtspiAccessibility accessibility;
    ASSERT_TRUE(accessibility.isTrusted()) << "no accessibility bus";
    const auto editorShows = [&](const QString& text) {
        return waitFor([&] {
            const AXElementRef focused = accessibility.focusedElement();
            return focused && AX::attribute<QString>(focused, AXNames::value) == text;
        }, 5000);
    };
    Clipboard& clipboard = *services->clipboard;
    clipboard.write({{{ClipboardTypes::plainTextUtf8, QByteArrayLiteral("first line")}}});
    paste(KeyModifier::Control);
    ASSERT_TRUE(editorShows(QStringLiteral("first line"))) << "the first paste never arrived";
    ASSERT_TRUE(post(KeySyms::Return));
    // Written anew, as every paste of ours is: GTK keeps what it read of an offer and would
    // not ask for the same one twice.
    clipboard.write({{{ClipboardTypes::plainTextUtf8, QByteArrayLiteral("first line")}}});
    paste(KeyModifier::Control);
    ASSERT_TRUE(editorShows(QStringLiteral("first line\nfirst line"))) << "the second paste never arrived";
    ASSERT_TRUE(post(0xff08)); // BackSpace: the editing keys act with the real keymap
    // Read back what arrived: select all and copy, in the editor.
    const qint64 before = clipboard.changeCount();
    ASSERT_TRUE(post('a', KeyModifier::Control));
    ASSERT_TRUE(post('c', KeyModifier::Control));
    waitFor([&] { return clipboard.changeCount() > before; }, 3000);
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("first line\nfirst lin"));

    const QString typed = sway->folder() + QStringLiteral("/client/foot.txt");
    sway->start(QStringLiteral("foot"), {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("stty -echo; cat > '%1'").arg(typed)});
    ASSERT_TRUE(waitForFront(QStringLiteral("foot"))) << "foot never had focus";
    pause(500);
    clipboard.write({{{ClipboardTypes::plainTextUtf8, QByteArrayLiteral("in the terminal")}}});
    paste(KeyModifiers(KeyModifier::Control) | KeyModifier::Shift);
    ASSERT_TRUE(post(KeySyms::Return));
    QFile file(typed);
    waitFor([&] { return file.size() > 0; }, 3000);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArrayLiteral("in the terminal\n"));
    file.close();

    // Where no clipboard can be set, the same keyboard types the text and the user's
    // clipboard is left as it was.
    InMemoryClipboard ours;
    ours.write({textItem(QStringLiteral("Typed, not pasted: 42!"))});
    TypingKeyPoster typing(services->poster, services->keymap, ours);
    ASSERT_TRUE(typing.post({0, KeyModifiers(KeyModifier::Control) | KeyModifier::Shift, 'v'}));
    ASSERT_TRUE(typing.post({0, {}, KeySyms::Return}));
    waitFor([&] { return file.size() > qint64(qstrlen("in the terminal\n")); }, 3000);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArrayLiteral("in the terminal\nTyped, not pasted: 42!\n"));
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("in the terminal"));
}

TEST_F(SwayServices, BindingsBringTheTriggerAndEscapeBack)
{
    QString trigger = QStringLiteral("fn");
    WaylandKeySource source(sway->swaySocket(), [&] { return trigger; });
    QList<KeyEvent> events;
    source.setOnEvent([&](const KeyEvent& event) { events.append(event); });
    ASSERT_TRUE(source.start());
    ASSERT_FALSE(source.isListenOnly());

    const double pressed = Clock::current().uptime();
    ASSERT_TRUE(services->poster->post({0, {}, KeySyms::SuperR}));
    waitFor([&] { return events.size() >= 2; }, 2000);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].kind, KeyEventKind::FlagsChanged);
    EXPECT_EQ(events[0].keySym, KeySyms::SuperR);
    EXPECT_TRUE(events[0].modifiers.testFlag(KeyModifier::RightSuper));
    EXPECT_FALSE(events[1].modifiers.testFlag(KeyModifier::RightSuper));
    std::printf("sway binding: key posted to trigger event %.2f ms\n", (events[0].time - pressed) * 1000);

    // A double tap (hands-free) comes through whole: --no-repeat drops only the key's repeats.
    events.clear();
    ASSERT_TRUE(services->poster->post({0, {}, KeySyms::SuperR}));
    ASSERT_TRUE(services->poster->post({0, {}, KeySyms::SuperR}));
    waitFor([&] { return events.size() >= 4; }, 2000);
    ASSERT_EQ(events.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(events[i].modifiers.testFlag(KeyModifier::RightSuper), i % 2 == 0) << i;
    EXPECT_LT(events[3].time - events[0].time, 0.1);

    // Escape reaches us only while bound; unbound, the front application keeps it.
    events.clear();
    source.setEscapeGrabbed(true);
    ASSERT_TRUE(source.isEscapeGrabbed());
    ASSERT_TRUE(services->poster->post({0, {}, KeySyms::Escape}));
    waitFor([&] { return !events.isEmpty(); }, 2000);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].kind, KeyEventKind::KeyDown);
    EXPECT_EQ(events[0].keySym, KeySyms::Escape);
    source.setEscapeGrabbed(false);
    events.clear();
    ASSERT_TRUE(services->poster->post({0, {}, KeySyms::Escape}));
    pause(200);
    EXPECT_TRUE(events.isEmpty());

    // The command a desktop binding runs: a toggle presses, the next one releases.
    source.trigger(TriggerCommand::toggle);
    source.trigger(TriggerCommand::up);
    source.trigger(TriggerCommand::toggle);
    source.trigger(TriggerCommand::toggle);
    ASSERT_EQ(events.size(), 4) << "an up after the toggle's release is no change";
    const bool expected[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(events[i].modifiers.testFlag(KeyModifier::RightSuper), expected[i]) << i;
    // A command stamped with when the desktop ran it moves the key then, however late it came;
    // a stamp ahead of now is now.
    const double now = Clock::current().uptime();
    source.trigger(TriggerCommand::down, now - 0.4);
    source.trigger(TriggerCommand::up, now + 60);
    ASSERT_EQ(events.size(), 6);
    EXPECT_DOUBLE_EQ(events[4].time, now - 0.4);
    EXPECT_GE(events[5].time, now);
    EXPECT_LT(events[5].time, now + 5);

    // Another trigger chosen: the new key is bound and the old one given back.
    trigger = QStringLiteral("rightOption");
    source.triggerChanged();
    events.clear();
    ASSERT_TRUE(services->poster->post({0, {}, KeySyms::SuperR}));
    ASSERT_TRUE(services->poster->post({0, {}, KeySyms::AltR}));
    waitFor([&] { return events.size() >= 2; }, 2000);
    pause(100);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].keySym, KeySyms::AltR);
    EXPECT_TRUE(events[0].modifiers.testFlag(KeyModifier::RightAlt));

    // Stopped, the bindings are gone: the key is the user's again.
    source.stop();
    events.clear();
    ASSERT_TRUE(services->poster->post({0, {}, KeySyms::AltR}));
    pause(200);
    EXPECT_TRUE(events.isEmpty());
}

// sway's events carry no time: each is stamped as it arrives, not when the main thread gets
// to it. Held at the first press (as by a slow read of the focus), a quick double tap still
// reads as two taps, and hands-free can start.
TEST_F(SwayServices, ADoubleTapKeepsItsTimesWhileTheMainThreadIsHeld)
{
    WaylandKeySource source(sway->swaySocket(), [] { return QStringLiteral("fn"); });
    QList<KeyEvent> events;
    source.setOnEvent([&](const KeyEvent& event) {
        events.append(event);
        if (events.size() == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
    });
    ASSERT_TRUE(source.start());
    ASSERT_TRUE(services->poster->post({0, {}, KeySyms::SuperR}));
    ASSERT_TRUE(services->poster->post({0, {}, KeySyms::SuperR}));
    waitFor([&] { return events.size() >= 4; }, 3000);
    ASSERT_EQ(events.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(events[i].modifiers.testFlag(KeyModifier::RightSuper), i % 2 == 0) << i;
    EXPECT_LT(events[1].time - events[0].time, 0.1) << "the first tap was read as a hold";
    EXPECT_LT(events[3].time - events[0].time, 0.2);
    // Reading them later changes nothing: readPending delivers what arrived, with its time.
    source.readPending();
    EXPECT_EQ(events.size(), 4);
}

// sway 1.7 offers KDE's idle protocol: the idle time grows while no input comes and drops
// when a key is typed by another program (wtype, a virtual keyboard of its own).
TEST_F(SwayServices, IdleTimeGrowsWithoutInputAndDropsAfterAKey)
{
    DesktopPresence presence({}, std::chrono::seconds(2));
    ASSERT_TRUE(waitFor([&] { return presence.secondsSinceInput() >= 2.0; }, 8000)) << "the compositor never said idle";
    const double first = presence.secondsSinceInput();
    pause(600);
    EXPECT_GE(presence.secondsSinceInput(), first + 0.5);

    // Another program's keyboard where wtype is installed (scripts/setup.sh does not bring it), else ours.
    if (!QStandardPaths::findExecutable(QStringLiteral("wtype")).isEmpty())
        run(QStringLiteral("wtype"), {QStringLiteral("-k"), QStringLiteral("Shift_L")});
    else
        ASSERT_TRUE(services->poster->post({0, {}, KeySyms::ShiftL}));
    EXPECT_TRUE(waitFor([&] { return presence.secondsSinceInput() == 0; }, 3000)) << presence.secondsSinceInput() << " s idle";
}

// Where sway keeps a window of app id `appId`: "tiled", "floating", or empty while it has none.
QString placeOf(const QString& socket, const QString& appId)
{
    auto ipc = SwayIpc::Connection::open(socket);
    const auto tree = ipc ? ipc->request(SwayIpc::getTree, {}) : std::nullopt;
    if (!tree)
        return {};
    std::function<QString(const QJsonObject&, bool)> find = [&](const QJsonObject& node, bool floating) -> QString {
        if (node.value(QStringLiteral("app_id")).toString() == appId)
            return floating ? QStringLiteral("floating") : QStringLiteral("tiled");
        for (const auto& [key, floats] : {std::pair{QStringLiteral("nodes"), false}, std::pair{QStringLiteral("floating_nodes"), true}})
            for (const QJsonValue& child : node.value(key).toArray())
                if (const QString place = find(child.toObject(), floating || floats); !place.isEmpty())
                    return place;
        return {};
    };
    return find(QJsonDocument::fromJson(*tree).object(), false);
}

// Our windows are laid out for a minimum size no third of a screen gives: sway floats them,
// while the user's own windows still tile.
TEST_F(SwayServices, OurWindowsFloatWhileTheUsersTile)
{
    ASSERT_TRUE(SwayWindows::addRules(sway->swaySocket()));
    QProcess* ours = sway->start(QStringLiteral("foot"), {QStringLiteral("--app-id=tovik")});
    QProcess* theirs = sway->start(QStringLiteral("foot"), {QStringLiteral("--app-id=theirs")});
    EXPECT_TRUE(waitFor([&] { return placeOf(sway->swaySocket(), QStringLiteral("tovik")) == QStringLiteral("floating"); }, 10000))
        << placeOf(sway->swaySocket(), QStringLiteral("tovik")).toStdString();
    EXPECT_TRUE(waitFor([&] { return placeOf(sway->swaySocket(), QStringLiteral("theirs")) == QStringLiteral("tiled"); }, 10000))
        << placeOf(sway->swaySocket(), QStringLiteral("theirs")).toStdString();
    for (QProcess* p : {ours, theirs}) {
        p->kill();
        p->waitForFinished(3000);
    }
}

// A copy that dies mid-dictation leaves its bindings in sway (the trigger, Escape): the next
// copy removes them at its start, so keys it does not bind are the user's again.
TEST_F(SwayServices, BindingsACrashedCopyLeftAreRemovedAtStart)
{
    QFile::remove(WaylandKeySource::recordPath(sway->swaySocket()));
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            WaylandKeySource crashed(sway->swaySocket(), [] { return QStringLiteral("rightOption"); });
            crashed.start();
            crashed.setEscapeGrabbed(true);
            std::_Exit(crashed.isEscapeGrabbed() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(QFile::exists(WaylandKeySource::recordPath(sway->swaySocket())));

    // What sway runs for each key, seen by a subscriber of our own.
    auto watcher = SwayIpc::Connection::open(sway->swaySocket());
    ASSERT_TRUE(watcher && watcher->request(SwayIpc::subscribe, QByteArrayLiteral("[\"binding\"]")));
    const auto wordsAfter = [&](quint32 keySym) {
        services->poster->post({0, {}, keySym});
        QStringList words;
        waitFor([&] {
            bool broken = false;
            for (const SwayIpc::Message& message : watcher->readAvailable(broken))
                if (const auto word = SwayIpc::nopWordOfBinding(message.payload))
                    words.append(*word);
            return false;
        }, 300);
        return words;
    };
    ASSERT_FALSE(wordsAfter(KeySyms::Escape).isEmpty()) << "the crashed copy's Escape binding is not in place";

    WaylandKeySource next(sway->swaySocket(), [] { return QStringLiteral("fn"); });
    ASSERT_TRUE(next.start());
    EXPECT_TRUE(wordsAfter(KeySyms::Escape).isEmpty()) << "Escape is still bound";
    EXPECT_TRUE(wordsAfter(KeySyms::AltR).isEmpty()) << "the old trigger is still bound";
    EXPECT_EQ(wordsAfter(KeySyms::SuperR), QStringList({QStringLiteral("tovik-down"), QStringLiteral("tovik-up")}));
    next.stop();
    EXPECT_FALSE(QFile::exists(WaylandKeySource::recordPath(sway->swaySocket()))) << "a clean stop leaves no record";
}

// A record planted with a command where a key belongs: sway splits what it is sent at ';', so
// the next copy must send nothing of the record's words, only unbinds of its own making.
TEST_F(SwayServices, APlantedRecordsCommandsAreNeverRun)
{
    const QString control = sway->folder() + QStringLiteral("/sway/control-ran");
    const QString marker = sway->folder() + QStringLiteral("/sway/planted-ran");
    // What the planted words would do if sent: sway runs the exec after the ';'.
    auto raw = SwayIpc::Connection::open(sway->swaySocket());
    ASSERT_TRUE(raw);
    raw->request(SwayIpc::runCommand, QStringLiteral("unbindsym F11;exec touch %1").arg(control).toUtf8());
    ASSERT_TRUE(waitFor([&] { return QFile::exists(control); }, 5000)) << "sway runs no exec here";

    const QString path = WaylandKeySource::recordPath(sway->swaySocket());
    QFile record(path);
    ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
    record.write(QStringLiteral("bindsym F12;exec touch %1 nop tovik-x\n"
                                "bindsym --no-repeat F12 nop tovik-down;exec touch %1\n"
                                "bindsym --release F12;exec touch %1;nop nop tovik-up\n")
                     .arg(marker)
                     .toUtf8());
    record.close();
    WaylandKeySource next(sway->swaySocket(), [] { return QStringLiteral("fn"); });
    ASSERT_TRUE(next.start());
    pause(500);
    EXPECT_FALSE(QFile::exists(marker)) << "a planted command ran";
    next.stop();
}

// The binding commands: Escape also with the trigger's modifier (sway sees Mod4+Escape while
// Super is held), the taps of the other modifier keys, and each given back by its own unbind.
TEST(SwayBindings, EscapeAndTapsCarryTheTriggersModifier)
{
    EXPECT_EQ(WaylandKeySource::escapeBindCommands(QStringLiteral("Super_R")),
              QStringList({QStringLiteral("bindsym --no-repeat Escape nop tovik-escape"),
                           QStringLiteral("bindsym --no-repeat Mod4+Escape nop tovik-escape")}));
    EXPECT_TRUE(WaylandKeySource::escapeBindCommands(QStringLiteral("Alt_R")).contains(QStringLiteral("bindsym --no-repeat Mod1+Escape nop tovik-escape")));
    const QStringList taps = WaylandKeySource::tapBindCommands(QStringLiteral("Super_R"));
    EXPECT_TRUE(taps.contains(QStringLiteral("bindsym --no-repeat Mod4+Shift_L nop tovik-tap")));
    EXPECT_FALSE(taps.contains(QStringLiteral("bindsym --no-repeat Mod4+Super_R nop tovik-tap"))) << "the trigger itself";
    EXPECT_EQ(WaylandKeySource::unbindsFor({QStringLiteral("bindsym --no-repeat Mod4+Escape nop tovik-escape"),
                                            QStringLiteral("bindsym --release Super_R nop tovik-up")}),
              QStringList({QStringLiteral("unbindsym Mod4+Escape"), QStringLiteral("unbindsym --release Super_R")}));
}

} // namespace
} // namespace tovik::platform
