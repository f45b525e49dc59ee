#include <gtest/gtest.h>

#include <mutex>

#include "core/providers/stt_kit_socket.h"
#include "fakes/fake_websocket_server.h"
#include "support/test_support.h"

using namespace tovik;
using namespace tovik::STTProviderKit;

namespace {

struct Heard {
    std::mutex mutex;
    QList<QByteArray> messages;
    QList<std::pair<int, std::optional<QString>>> closes;
};

std::shared_ptr<Socket> socketTo(const QUrl& url, const std::shared_ptr<Heard>& heard)
{
    HttpRequest request;
    request.url = url;
    request.setHeader("Authorization", "Bearer x");
    return WebSocketConnectionSocket::factory(request)(
        [heard](const QByteArray& bytes) {
            std::lock_guard lock(heard->mutex);
            heard->messages.append(bytes);
        },
        [heard](int code, const std::optional<QString>& reason) {
            std::lock_guard lock(heard->mutex);
            heard->closes.append({code, reason});
        });
}

template <class Fn>
auto locked(const std::shared_ptr<Heard>& heard, Fn fn)
{
    std::lock_guard lock(heard->mutex);
    return fn(*heard);
}

} // namespace

TEST(EngineKitSocket, TextFramesOutMessagesInAsBytesAndTheCloseReason)
{
    fakes::FakeWebSocketServer server;
    auto heard = std::make_shared<Heard>();
    const auto socket = socketTo(server.url(QStringLiteral("/v1/realtime?x=1")), heard);
    socket->send(QStringLiteral("{\"queued\":true}")); // before opening: held, then sent
    socket->open();
    socket->send(QStringLiteral("caf\u00e9"));
    ASSERT_TRUE(server.waitForFrames(2));
    EXPECT_TRUE(server.frames()[0].sameAs(fakes::WsFrame::text("{\"queued\":true}")));
    EXPECT_TRUE(server.frames()[1].sameAs(fakes::WsFrame::text("caf\xc3\xa9")));
    EXPECT_EQ(server.handshakes().front().header("authorization"), QByteArray("Bearer x"));

    server.peer().sendText("caf\xc3\xa9");
    server.peer().sendBinary(QByteArray("\x00\x01", 2));
    server.peer().close(4001, "bye");
    ASSERT_TRUE(test::waitUntil([&] { return locked(heard, [](Heard& h) { return !h.closes.isEmpty(); }); }));
    locked(heard, [](Heard& h) {
        EXPECT_EQ(h.messages, (QList<QByteArray>{QByteArray("caf\xc3\xa9"), QByteArray("\x00\x01", 2)}));
        EXPECT_EQ(h.closes, (QList<std::pair<int, std::optional<QString>>>{{4001, QStringLiteral("bye")}}));
        return 0;
    });
}

TEST(EngineKitSocket, AFailureBecomesTheReasonAndOurOwnCloseIsNotReported)
{
    fakes::FakeWebSocketServer server;
    server.refuseHandshakes(403, "no");
    auto heard = std::make_shared<Heard>();
    const auto refused = socketTo(server.url(), heard);
    refused->open();
    ASSERT_TRUE(test::waitUntil([&] { return locked(heard, [](Heard& h) { return !h.closes.isEmpty(); }); }));
    locked(heard, [](Heard& h) {
        EXPECT_EQ(h.closes.front().first, -1);
        EXPECT_TRUE(h.closes.front().second && h.closes.front().second->startsWith(QStringLiteral("HTTP 403: ")));
        return 0;
    });

    server.acceptHandshakes();
    server.onOpen([](fakes::WsPeer& peer) { peer.sendText("hello"); });
    auto ours = std::make_shared<Heard>();
    const auto socket = socketTo(server.url(), ours);
    socket->open();
    ASSERT_TRUE(test::waitUntil([&] { return locked(ours, [](Heard& h) { return !h.messages.isEmpty(); }); }));
    socket->close();
    ASSERT_TRUE(server.waitForEnd(2));
    EXPECT_TRUE(locked(ours, [](Heard& h) { return h.closes.isEmpty(); }));
    ASSERT_FALSE(server.frames().isEmpty());
    EXPECT_EQ(server.frames().last().closeCode, 1000);
}
