#pragma once

// A local WebSocket server for tests, on 127.0.0.1 with a port the system picks.
//
//   fakes::FakeWebSocketServer server;
//   server.onOpen([](fakes::WsPeer& peer) { peer.sendText(R"({"type":"Begin"})"); });
//   server.onFrame([](fakes::WsPeer& peer, const fakes::WsFrame& frame) {
//       if (frame.kind == fakes::WsFrame::Text && frame.data.contains("Terminate"))
//           peer.close(1000, "bye");
//   });
//   ... connect to server.url(u"/v2/listen?sample_rate=16000"_s) ...
//   server.waitForFrames(3);
//   server.handshakes().front().header("authorization");
//   server.frames();                    // every frame the clients sent, in order, closes included
//   server.peer().close(1011, "oops");  // act on the latest connection from the test thread
//   server.peer().drop();               // or cut it without a close frame
//   server.refuseHandshakes(401, R"({"err":"bad key"})");  // answer the next upgrades with 401
//   server.ignoreHandshakes();          // accept TCP, never answer the upgrade
//
// A connection that is opened and sent nothing stays silent until a script or the test acts.
// onOpen and onFrame run on the server's one thread: they must not block. Everything a peer
// is told to do happens in the order it was told, after what it was told before.

#include "fakes/fake_http_server.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <memory>

namespace tovik::fakes {

struct WsHandshake {
    QString path;      // percent-decoded, without the query
    QByteArray target; // exactly as sent
    QUrlQuery query;
    QList<Header> headers;
    int connection = 0; // 1 for the first connection, 2 for the next...

    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
};

struct WsFrame {
    enum Kind { Text, Binary, Close };
    Kind kind = Text;
    QByteArray data; // the payload; for Close, the reason
    int closeCode = 0;
    int connection = 0;

    static WsFrame text(QByteArray data) { return {Text, std::move(data)}; }
    static WsFrame binary(QByteArray data) { return {Binary, std::move(data)}; }
    // Compares kind, data and code, not the connection.
    bool sameAs(const WsFrame& other) const
    {
        return kind == other.kind && data == other.data && closeCode == other.closeCode;
    }
};

// One accepted connection, as the server's scripts and the test act on it. Safe from any thread.
class WsPeer {
public:
    virtual ~WsPeer() = default;
    virtual int connection() const = 0;
    virtual void sendText(const QByteArray& text) = 0;
    virtual void sendBinary(const QByteArray& bytes) = 0;
    // Sends a close frame with the code and reason, then finishes the closing handshake.
    virtual void close(int code, const QByteArray& reason = {}) = 0;
    // Cuts the TCP connection without a close frame.
    virtual void drop() = 0;
};

class FakeWebSocketServer {
public:
    using OnOpen = std::function<void(WsPeer&)>;
    using OnFrame = std::function<void(WsPeer&, const WsFrame&)>;

    FakeWebSocketServer();
    ~FakeWebSocketServer();
    FakeWebSocketServer(const FakeWebSocketServer&) = delete;
    FakeWebSocketServer& operator=(const FakeWebSocketServer&) = delete;

    int port() const;
    // "ws://127.0.0.1:<port>" followed by pathAndQuery, taken as already encoded.
    QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const;

    // How later upgrade requests are answered: accepted (the default), refused with an HTTP
    // status and body, or never answered.
    void acceptHandshakes();
    void refuseHandshakes(int status, QByteArray body = {}, QByteArray contentType = "application/json");
    void ignoreHandshakes();

    void onOpen(OnOpen fn);
    void onFrame(OnFrame fn);

    // The latest connection (opened or not); waits up to 10 s for a first one.
    WsPeer& peer();
    // Connection number n (1-based); waits up to 10 s for it.
    WsPeer& peer(int connection);

    QList<WsHandshake> handshakes() const;
    QList<WsFrame> frames() const;
    bool waitForHandshakes(int count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    bool waitForFrames(int count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // Waits until connection n has ended (closed, dropped or refused) on the server's side.
    bool waitForEnd(int connection, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

private:
    struct State;
    class Session;
    std::shared_ptr<State> m_state;
};

} // namespace tovik::fakes
