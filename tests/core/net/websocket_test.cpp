#include "core/net/url_policy.h"
#include "core/net/websocket_connection.h"
#include "fakes/fake_websocket_server.h"

#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace tovik;
using namespace Qt::StringLiterals;

namespace {

struct Closed {
    int code = 0;
    std::optional<QString> reason;
    std::exception_ptr error;
};

// A connection with everything its callbacks saw. The callbacks share what they saw with the
// client: a connection's strand may still be in one (a message handed over as close() is
// posted) when the client goes, as the connection's own contract allows.
class Client {
    struct Seen {
        std::mutex mutex;
        std::condition_variable changed;
        QList<WebSocketMessage> messages;
        QList<Closed> closes;
    };

public:
    explicit Client(const QUrl& url, QList<HttpHeader> headers = {})
        : connection(request(url, std::move(headers)),
                     [seen = m_seen](const WebSocketMessage& message) {
                         {
                             std::lock_guard lock(seen->mutex);
                             seen->messages.append(message);
                         }
                         seen->changed.notify_all();
                     },
                     [seen = m_seen](int code, const std::optional<QString>& reason, std::exception_ptr error) {
                         {
                             std::lock_guard lock(seen->mutex);
                             seen->closes.append({code, reason, error});
                         }
                         seen->changed.notify_all();
                     })
    {
    }

    bool waitForMessages(int count)
    {
        std::unique_lock lock(m_seen->mutex);
        return m_seen->changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_seen->messages.size() >= count; });
    }

    // The one close report; fails the test unless exactly one came.
    Closed waitForClose()
    {
        std::unique_lock lock(m_seen->mutex);
        m_seen->changed.wait_for(lock, std::chrono::seconds(10), [&] { return !m_seen->closes.isEmpty(); });
        lock.unlock();
        QThread::msleep(50); // room for a second report that must not come
        lock.lock();
        EXPECT_EQ(m_seen->closes.size(), 1);
        return m_seen->closes.value(0);
    }

    QList<WebSocketMessage> messages()
    {
        std::lock_guard lock(m_seen->mutex);
        return m_seen->messages;
    }

    int closeCount()
    {
        std::lock_guard lock(m_seen->mutex);
        return int(m_seen->closes.size());
    }

private:
    static HttpRequest request(const QUrl& url, QList<HttpHeader> headers)
    {
        HttpRequest request;
        request.url = url;
        request.headers = std::move(headers);
        return request;
    }

    const std::shared_ptr<Seen> m_seen = std::make_shared<Seen>();

public:
    WebSocketConnection connection;
};

template <class E>
E rethrownAs(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const E& expected) {
        return expected;
    }
}

bool sameFrames(const QList<fakes::WsFrame>& actual, const QList<fakes::WsFrame>& expected)
{
    if (actual.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < actual.size(); ++i) {
        if (!actual[i].sameAs(expected[i]))
            return false;
    }
    return true;
}

} // namespace

TEST(WebSocketConnection, FlushesEarlyMessagesInOrderOnOpenAndKeepsMessageKinds)
{
    fakes::FakeWebSocketServer server;
    server.onOpen([](fakes::WsPeer& peer) {
        peer.sendText("{\"type\":\"Begin\"}");
        peer.sendBinary(QByteArray("\x00\x01", 2));
    });
    Client client(server.url(u"/v2/listen?sample_rate=16000&keyterm=a%20b"_s), {{"Authorization", "Token k"}});
    EXPECT_EQ(client.connection.connectDuration(), std::nullopt);

    client.connection.sendText(u"before connect"_s);
    client.connection.connect();
    client.connection.send(QByteArray("\x10\x20", 2));
    ASSERT_TRUE(client.waitForMessages(2));
    client.connection.sendText(u"after open"_s);
    ASSERT_TRUE(server.waitForFrames(3));

    EXPECT_TRUE(sameFrames(server.frames(), {fakes::WsFrame::text("before connect"),
                                             fakes::WsFrame::binary(QByteArray("\x10\x20", 2)),
                                             fakes::WsFrame::text("after open")}));
    const auto messages = client.messages();
    EXPECT_EQ(messages[0], WebSocketMessage(u"{\"type\":\"Begin\"}"_s));
    EXPECT_EQ(messages[1], WebSocketMessage(QByteArray("\x00\x01", 2)));

    const auto handshake = server.handshakes().front();
    EXPECT_EQ(handshake.path, u"/v2/listen"_s);
    EXPECT_EQ(handshake.target, "/v2/listen?sample_rate=16000&keyterm=a%20b");
    EXPECT_EQ(handshake.header("authorization"), "Token k");
    EXPECT_EQ(handshake.header("user-agent"), QByteArray()); // only the owner's headers
    EXPECT_TRUE(client.connection.connectDuration().has_value());
    client.connection.close(1000);
}

TEST(WebSocketConnection, ReportsHowTheServerEndedTheConnection)
{
    struct Case {
        const char* name;
        std::function<void(fakes::WsPeer&)> ending;
        int code;
        std::optional<QString> reason;
        bool error;
    };
    const Case cases[] = {
        {"normal close with a reason", [](fakes::WsPeer& p) { p.close(1000, "done"); }, 1000, u"done"_s, false},
        {"internal error", [](fakes::WsPeer& p) { p.close(1011, "engine failed"); }, 1011, u"engine failed"_s, false},
        {"close without a reason", [](fakes::WsPeer& p) { p.close(4008); }, 4008, std::nullopt, false},
        {"dropped connection", [](fakes::WsPeer& p) { p.drop(); }, 0, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeWebSocketServer server;
        server.onOpen([&](fakes::WsPeer& peer) { c.ending(peer); });
        Client client(server.url());
        client.connection.connect();
        const Closed closed = client.waitForClose();
        EXPECT_EQ(closed.code, c.code);
        EXPECT_EQ(closed.reason, c.reason);
        EXPECT_EQ(bool(closed.error), c.error);

        // Anything after the end is dropped and reported nowhere.
        client.connection.sendText(u"late"_s);
        client.connection.close(1000);
        QThread::msleep(50);
        EXPECT_EQ(client.closeCount(), 1);
        for (const auto& frame : server.frames())
            EXPECT_NE(frame.data, "late");
    }
}

TEST(WebSocketConnection, ARefusedHandshakeReportsTheStatus)
{
    fakes::FakeWebSocketServer server;
    server.refuseHandshakes(401, R"({"err_code":"INVALID_AUTH"})");
    Client client(server.url(u"/v1/listen"_s));
    client.connection.sendText(u"queued"_s);
    client.connection.connect();

    const Closed closed = client.waitForClose();
    EXPECT_EQ(closed.code, -1);
    ASSERT_TRUE(closed.reason.has_value());
    EXPECT_TRUE(closed.reason->startsWith(u"HTTP 401: "_s)) << closed.reason->toStdString();
    const auto error = rethrownAs<WebSocketError>(closed.error);
    EXPECT_EQ(*closed.reason, u"HTTP 401: "_s + error.description());
    EXPECT_EQ(error.httpStatus(), 401);
    EXPECT_EQ(error.httpBody(), R"({"err_code":"INVALID_AUTH"})");
    EXPECT_EQ(client.connection.connectDuration(), std::nullopt);
    EXPECT_TRUE(server.frames().isEmpty());
}

TEST(WebSocketConnection, TheOwnersCloseSendsItsCodeAndIsNotReported)
{
    fakes::FakeWebSocketServer server;
    server.onOpen([](fakes::WsPeer& peer) { peer.sendText("ready"); });
    Client client(server.url());
    client.connection.connect();
    ASSERT_TRUE(client.waitForMessages(1));
    client.connection.sendText(u"last words"_s);
    client.connection.close(1000);
    client.connection.close(1011);
    client.connection.sendText(u"too late"_s);

    ASSERT_TRUE(server.waitForEnd(1));
    fakes::WsFrame close{fakes::WsFrame::Close, {}, 1000};
    EXPECT_TRUE(sameFrames(server.frames(), {fakes::WsFrame::text("last words"), close}));
    QThread::msleep(50);
    EXPECT_EQ(client.closeCount(), 0);
}

TEST(WebSocketConnection, ClosingWhileTheHandshakeIsUnansweredEndsQuietly)
{
    fakes::FakeWebSocketServer server;
    server.ignoreHandshakes();
    Client client(server.url());
    client.connection.connect();
    ASSERT_TRUE(server.waitForHandshakes(1));
    client.connection.close(1000);
    EXPECT_TRUE(server.waitForEnd(1));
    QThread::msleep(50);
    EXPECT_EQ(client.closeCount(), 0);
    EXPECT_EQ(client.connection.connectDuration(), std::nullopt);
}

TEST(WebSocketConnection, PlainTextToAnOutsideHostIsRefused)
{
    Client client(QUrl(u"ws://example.com/v1/listen"_s));
    client.connection.connect();
    const Closed closed = client.waitForClose();
    EXPECT_EQ(closed.code, -1);
    const auto error = rethrownAs<RefusedURLError>(closed.error);
    EXPECT_EQ(closed.reason, error.description());
}

TEST(WebSocketConnection, CarriesLargeMessagesBothWays)
{
    const QByteArray big(3 * 1024 * 1024, 'z');
    fakes::FakeWebSocketServer server;
    server.onFrame([](fakes::WsPeer& peer, const fakes::WsFrame& frame) { peer.sendBinary(frame.data); });
    Client client(server.url());
    client.connection.connect();
    client.connection.send(big);
    ASSERT_TRUE(client.waitForMessages(1));
    EXPECT_EQ(std::get<QByteArray>(client.messages().front()), big);
    client.connection.close(1000);
}

namespace {

// Takes one connection on 127.0.0.1, keeps the first bytes the client sends, and hangs up.
class FirstBytesListener {
public:
    FirstBytesListener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_socket, 1) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no loopback listener";
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            const int peer = ::accept(m_socket, nullptr, nullptr);
            if (peer < 0)
                return;
            char bytes[2] = {};
            qsizetype got = 0;
            while (got < qsizetype(sizeof bytes)) {
                const auto n = ::recv(peer, bytes + got, sizeof bytes - std::size_t(got), 0);
                if (n <= 0)
                    break;
                got += n;
            }
            m_firstBytes = QByteArray(bytes, got);
            ::close(peer);
        });
    }
    ~FirstBytesListener()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_socket);
    }

    int port() const { return m_port; }
    QByteArray firstBytes()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        return m_firstBytes;
    }

private:
    int m_socket = -1;
    int m_port = 0;
    std::thread m_thread;
    QByteArray m_firstBytes;
};

} // namespace

TEST(WebSocketConnection, ASecureURLOpensOverTlsAndAServerThatHangsUpFailsTheOpening)
{
    FirstBytesListener listener;
    Client client(QUrl(u"wss://127.0.0.1:%1/v1/listen"_s.arg(listener.port())));
    client.connection.sendText(u"queued"_s);
    client.connection.connect();

    const Closed closed = client.waitForClose();
    // A TLS handshake record (0x16, version 3.x), not an HTTP upgrade.
    EXPECT_EQ(listener.firstBytes().toHex(), "1603") << listener.firstBytes().toStdString();
    EXPECT_EQ(closed.code, -1);
    const auto error = rethrownAs<WebSocketError>(closed.error);
    EXPECT_EQ(closed.reason, error.description());
    EXPECT_EQ(error.httpStatus(), 0); // no upgrade was ever answered
    EXPECT_EQ(client.connection.connectDuration(), std::nullopt);
}
