#pragma once

#include "core/net/http_request.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>


namespace tovik {
class WebSocketConnection;
}

namespace tovik::STTProviderKit {

// The text-frame WebSocket a realtime stream talks through. A stream opens it once, right
// after making it, and closes it once, when it finishes, fails or is cancelled.
class Socket {
public:
    virtual ~Socket() = default;
    virtual void open() = 0;
    // One text frame; held until the socket opens, dropped after a close.
    virtual void send(const QString& text) = 0;
    // Closes with code 1000 and no reason.
    virtual void close() = 0;
};

using OnSocketMessage = std::function<void(const QByteArray& bytes)>;
using OnSocketClose = std::function<void(int code, const std::optional<QString>& reason)>;
// What a stream takes to make its socket, so that it can run over any Socket.
using SocketFactory = std::function<std::shared_ptr<Socket>(OnSocketMessage onMessage, OnSocketClose onClose)>;

// A core WebSocket connection to `request`, not opened yet. A text message reaches onMessage
// as its UTF-8 bytes, a binary one unchanged; a close passes its reason, else the failure's text.
std::unique_ptr<WebSocketConnection> connectionFor(HttpRequest request, OnSocketMessage onMessage,
                                                   OnSocketClose onClose);

// A stream's hold on a socket that carries binary audio as well as text.
struct DataLink {
    std::function<void(const QByteArray&)> sendData; // one binary message
    std::function<void(const QString&)> sendText;    // one text message
    std::function<void()> close;                     // close with code 1000
};
DataLink linkTo(const std::shared_ptr<WebSocketConnection>& connection);

// "code <code>", then the close's reason and the service's last error when there are any,
// joined by "; ".
QString closeDetails(int code, const std::optional<QString>& reason, const std::optional<QString>& serverError);

// The Socket over a core WebSocket connection made by connectionFor().
class WebSocketConnectionSocket final : public Socket {
public:
    WebSocketConnectionSocket(const HttpRequest& request, OnSocketMessage onMessage, OnSocketClose onClose);
    ~WebSocketConnectionSocket() override;

    void open() override;
    void send(const QString& text) override;
    void close() override;

    // The factory of streams that talk to `request`.
    static SocketFactory factory(HttpRequest request);

private:
    std::unique_ptr<WebSocketConnection> m_connection;
};

} // namespace tovik::STTProviderKit
