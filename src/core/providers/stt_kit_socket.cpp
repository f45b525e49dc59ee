#include "core/providers/stt_kit_socket.h"

#include "core/error_text.h"
#include "core/net/websocket_connection.h"

#include <QStringList>

namespace tovik::STTProviderKit {

std::unique_ptr<WebSocketConnection> connectionFor(HttpRequest request, OnSocketMessage onMessage,
                                                   OnSocketClose onClose)
{
    return std::make_unique<WebSocketConnection>(
        std::move(request),
        [onMessage = std::move(onMessage)](const WebSocketMessage& message) {
            if (const auto* bytes = std::get_if<QByteArray>(&message))
                onMessage(*bytes);
            else if (const auto* text = std::get_if<QString>(&message))
                onMessage(text->toUtf8());
        },
        [onClose = std::move(onClose)](int code, const std::optional<QString>& reason, std::exception_ptr error) {
            if (reason)
                onClose(code, reason);
            else if (error)
                onClose(code, errorText(error));
            else
                onClose(code, std::nullopt);
        });
}

DataLink linkTo(const std::shared_ptr<WebSocketConnection>& connection)
{
    return {[connection](const QByteArray& bytes) { connection->send(bytes); },
            [connection](const QString& text) { connection->sendText(text); },
            [connection] { connection->close(1000); }};
}

QString closeDetails(int code, const std::optional<QString>& reason, const std::optional<QString>& serverError)
{
    QStringList parts{QStringLiteral("code ") + QString::number(code)};
    if (reason)
        parts.append(*reason);
    if (serverError)
        parts.append(*serverError);
    return parts.join(QStringLiteral("; "));
}

WebSocketConnectionSocket::WebSocketConnectionSocket(const HttpRequest& request, OnSocketMessage onMessage,
                                                     OnSocketClose onClose)
    : m_connection(connectionFor(request, std::move(onMessage), std::move(onClose)))
{
}

WebSocketConnectionSocket::~WebSocketConnectionSocket() = default;

void WebSocketConnectionSocket::open()
{
    m_connection->connect();
}

void WebSocketConnectionSocket::send(const QString& text)
{
    m_connection->sendText(text);
}

void WebSocketConnectionSocket::close()
{
    m_connection->close(1000);
}

SocketFactory WebSocketConnectionSocket::factory(HttpRequest request)
{
    return [request = std::move(request)](OnSocketMessage onMessage, OnSocketClose onClose) -> std::shared_ptr<Socket> {
        return std::make_shared<WebSocketConnectionSocket>(request, std::move(onMessage), std::move(onClose));
    };
}

} // namespace tovik::STTProviderKit
