#include "platform/wayland/sway_ipc.h"
#include "platform/wayland/sway_panels.h"
#include "platform/wayland/sway_workspace.h"
#include "platform/wayland/wayland_key_source.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace tovik::platform {
namespace {

TEST(SwayIpcFraming, HeaderCarriesMagicLengthAndType)
{
    const QByteArray bytes = SwayIpc::frame(SwayIpc::runCommand, QByteArrayLiteral("nop"));
    ASSERT_EQ(bytes.size(), SwayIpc::headerSize + 3);
    EXPECT_EQ(bytes.left(6), QByteArrayLiteral("i3-ipc"));
    const QByteArray expected("i3-ipc\x03\x00\x00\x00\x00\x00\x00\x00nop", 17); // little-endian machines
    EXPECT_EQ(bytes, expected);
}

TEST(SwayIpcFraming, TakesWholeMessagesAndKeepsTheRest)
{
    const QByteArray event = SwayIpc::frame(SwayIpc::bindingEvent, QByteArrayLiteral("{\"change\":\"run\"}"));
    const QByteArray reply = SwayIpc::frame(SwayIpc::runCommand, QByteArrayLiteral("[{\"success\":true}]"));
    QByteArray stream = event + reply.left(20);
    bool broken = true;
    QList<SwayIpc::Message> messages = SwayIpc::takeMessages(stream, broken);
    EXPECT_FALSE(broken);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().type, SwayIpc::bindingEvent);
    EXPECT_EQ(stream, reply.left(20)) << "a partial message waits for its rest";
    stream += reply.mid(20);
    messages = SwayIpc::takeMessages(stream, broken);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().payload, QByteArrayLiteral("[{\"success\":true}]"));
    EXPECT_TRUE(stream.isEmpty());

    QByteArray header = SwayIpc::frame(SwayIpc::runCommand, {}).left(SwayIpc::headerSize - 1);
    EXPECT_TRUE(SwayIpc::takeMessages(header, broken).isEmpty());
    EXPECT_FALSE(broken) << "a partial header is not yet an error";

    QByteArray wrong = QByteArrayLiteral("i3-xyz\0\0\0\0\0\0\0\0");
    SwayIpc::takeMessages(wrong, broken);
    EXPECT_TRUE(broken);
    QByteArray huge = SwayIpc::frame(SwayIpc::runCommand, {});
    const quint32 length = SwayIpc::maxPayload + 1;
    std::memcpy(huge.data() + 6, &length, 4);
    SwayIpc::takeMessages(huge, broken);
    EXPECT_TRUE(broken) << "a length no tree has";
}

TEST(SwayIpcEvents, BindingWordsAndCommandReplies)
{
    const struct {
        const char* payload;
        std::optional<QString> word;
    } bindings[] = {
        {R"({"change":"run","binding":{"command":"nop tovik-down","symbol":"Super_R"}})", QStringLiteral("tovik-down")},
        {R"({"change":"run","binding":{"command":"  nop   tovik-up "}})", QStringLiteral("tovik-up")},
        {R"({"change":"run","binding":{"command":"exec foot"}})", std::nullopt},
        {R"({"change":"run","binding":{"command":"nop"}})", std::nullopt},
        {R"({"change":"other","binding":{"command":"nop tovik-down"}})", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& b : bindings)
        EXPECT_EQ(SwayIpc::nopWordOfBinding(QByteArray(b.payload)), b.word) << b.payload;

    EXPECT_TRUE(SwayIpc::commandsSucceeded(R"([{"success":true},{"success":true}])"));
    EXPECT_FALSE(SwayIpc::commandsSucceeded(R"([{"success":true},{"success":false,"error":"x"}])"));
    EXPECT_FALSE(SwayIpc::commandsSucceeded("[]"));
}

TEST(SwayBindings, TriggerKeysAndTheirCommands)
{
    EXPECT_EQ(WaylandKeySource::swayKeyName(QStringLiteral("fn")), QStringLiteral("Super_R"));
    EXPECT_EQ(WaylandKeySource::swayKeyName(QStringLiteral("rightOption")), QStringLiteral("Alt_R"));
    EXPECT_FALSE(WaylandKeySource::swayKeyName(QStringLiteral("capsLock")));
    EXPECT_EQ(WaylandKeySource::bindCommands(QStringLiteral("Super_R")),
              (QStringList{QStringLiteral("bindsym --no-repeat Super_R nop tovik-down"),
                           QStringLiteral("bindsym --release Super_R nop tovik-up")}));
    EXPECT_EQ(WaylandKeySource::unbindCommands(QStringLiteral("Super_R")),
              (QStringList{QStringLiteral("unbindsym Super_R"), QStringLiteral("unbindsym --release Super_R")}));
}

TEST(SwayTree, FocusedWindowNamesTheFrontApplication)
{
    // Trimmed from a real get_tree reply: an output, a workspace, a tiled native window and a
    // floating XWayland one (which has no app_id, only its X class).
    const QByteArray tree = R"({"type":"root","nodes":[{"type":"output","nodes":[{"type":"workspace","name":"1",
        "nodes":[{"type":"con","pid":101,"app_id":"mousepad","name":"Untitled","focused":false},
                 {"type":"con","nodes":[{"type":"con","pid":102,"app_id":"foot","name":"~","focused":false}]}],
        "floating_nodes":[{"type":"floating_con","pid":103,"app_id":null,"name":"xterm","focused":true,
                           "window_properties":{"class":"XTerm","instance":"xterm"}}]}]}]})";
    const QJsonObject root = QJsonDocument::fromJson(tree).object();
    ASSERT_FALSE(root.isEmpty());
    EXPECT_EQ(SwayWorkspace::windows(root).size(), 3);
    const auto focused = SwayWorkspace::focusedWindow(root);
    ASSERT_TRUE(focused);
    const auto app = SwayWorkspace::appOfWindow(*focused);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->pid, 103);
    EXPECT_EQ(app->bundleID, QStringLiteral("XTerm"));
    const auto nested = SwayWorkspace::appOfWindow(SwayWorkspace::windows(root).at(1));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->bundleID, QStringLiteral("foot"));
    EXPECT_FALSE(SwayWorkspace::focusedWindow(QJsonObject{}));
}

} // namespace
} // namespace tovik::platform

namespace tovik::platform {
namespace {

TEST(SwayPanels, RulesMatchThePanelByItsTitle)
{
    EXPECT_EQ(SwayPanels::titleOf(QStringLiteral("PillPanel")), QStringLiteral("Tovik panel PillPanel"));
    EXPECT_EQ(SwayPanels::titleOf({}), QStringLiteral("Tovik panel"));
    EXPECT_EQ(SwayPanels::placementRule(QStringLiteral("Tovik panel PillPanel"), QRect(540, 756, 200, 44)),
              QStringLiteral("for_window [app_id=\"^tovik$\" title=\"^Tovik panel PillPanel$\"] move absolute position 540 756"));
}

} // namespace
} // namespace tovik::platform
