#pragma once

#include "core/error.h"
#include "core/net/http_request.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace tovik {

// A WebSocket message as it went over the wire: a text frame as text, a binary one as bytes.
using WebSocketMessage = std::variant<QString, QByteArray>;

// How a WebSocket failed, in the client's own words. A refused opening handshake also
// carries the HTTP status and body the server answered with.
class WebSocketError final : public Error {
public:
    explicit WebSocketError(QString description, int httpStatus = 0, QByteArray httpBody = {})
        : Error(std::move(description))
        , m_httpStatus(httpStatus)
        , m_httpBody(std::move(httpBody))
    {
    }

    int httpStatus() const { return m_httpStatus; }
    const QByteArray& httpBody() const { return m_httpBody; }

private:
    int m_httpStatus;
    QByteArray m_httpBody;
};

// One client WebSocket (ws:// to loopback addresses, wss:// anywhere). It holds what is sent
// before the socket opens and sends it, in order, on opening; hands every received message
// to onMessage; and tells onClose once how the connection ended, unless the owner closed it:
//
//   cause                      code              reason                          error
//   the server's close frame   the frame's code  the frame's reason, or none     none
//   a failed receive           the close code    none                            the failure
//                              so far (0: none)
//   a failed opening           -1                "HTTP <status>: <text>" when    the failure
//                                                the server refused, else <text>
//
// Every state change and both callbacks run on the connection's own strand, one at a time:
// callbacks must not block (an owner with state of its own hops to its own queue). The
// public operations return at once from any thread and take effect in call order. There is
// no ping, reconnection or time limit beyond the opening and closing handshakes.
//
// An owner that drops the connection without close() leaves the socket open and the
// callbacks live until the server ends it: close first, or capture only weak references.
class WebSocketConnection {
public:
    using OnMessage = std::function<void(const WebSocketMessage&)>;
    using OnClose = std::function<void(int code, const std::optional<QString>& reason, std::exception_ptr error)>;

    static constexpr std::size_t maxMessageSize = 16 * 1024 * 1024;

    // The request gives the URL (query included) and the headers of the opening handshake,
    // which carries those headers only. Nothing is opened yet.
    WebSocketConnection(HttpRequest request, OnMessage onMessage, OnClose onClose);
    ~WebSocketConnection();
    WebSocketConnection(const WebSocketConnection&) = delete;
    WebSocketConnection& operator=(const WebSocketConnection&) = delete;

    // Opens the connection; call once.
    void connect();
    void send(const QByteArray& bytes);    // a binary message
    void sendText(const QString& text);    // a text message
    // Closes with the code (1000: normal closure) after what was already sent; once.
    void close(int code);

    // Seconds from connect() to the socket opening; none until it opened.
    std::optional<double> connectDuration() const;

private:
    class Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace tovik
