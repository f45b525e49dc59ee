#pragma once

#include "core/net/http_request.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tovik {

// The socket under a WebSocketConnection, plain or TLS, one step at a time. Each kind lives in
// its own unit, as its Beast stream is the slowest code in the build to compile; the
// connection's own logic then needs no Boost header at all.
//
// Every step's callback runs on the transport's strand, as does what post() is given; steps
// are started only from there. The owner decides after each step whether to go on.
class WebSocketTransport {
public:
    // None: the step succeeded; else how it failed, in the library's words.
    using Failure = std::optional<QString>;
    using Done = std::function<void(const Failure&)>;

    struct Received {
        Failure failure;
        bool closedByPeer = false; // the failure is the server's close frame
        bool text = false;
        QByteArray data;
    };
    struct Refusal {
        Failure failure;
        int httpStatus = 0; // 0: the server never answered the upgrade
        QByteArray httpBody;
    };
    struct CloseReason {
        int code = 0;
        QByteArray reason;
    };

    virtual ~WebSocketTransport() = default;

    virtual void post(std::function<void()> step) = 0;

    virtual void resolve(const std::string& host, int port, Done done) = 0;
    // Connects to what resolve() found, within the opening's time limit.
    virtual void connect(Done done) = 0;
    // The TLS handshake with host name checks; a plain transport is done at once.
    virtual void secure(const std::string& host, Done done) = 0;
    // The WebSocket opening handshake, carrying only these headers.
    virtual void upgrade(const std::string& hostHeader, const std::string& target, const QList<HttpHeader>& headers,
                         std::size_t maxMessageSize, std::function<void(const Refusal&)> done) = 0;

    virtual void read(std::function<void(Received)> done) = 0;
    // The bytes must stay alive until done runs; its outcome is not reported.
    virtual void write(bool text, const QByteArray& data, std::function<void()> done) = 0;
    virtual void close(int code, std::function<void()> done) = 0;
    // The close frame the server sent, if any.
    virtual CloseReason closeReason() const = 0;

    // Stops an opening under way: the resolver is cancelled and the socket closed.
    virtual void abandon() = 0;
};

std::unique_ptr<WebSocketTransport> makePlainWebSocketTransport();
std::unique_ptr<WebSocketTransport> makeTlsWebSocketTransport();

} // namespace tovik
