#include "core/net/websocket_connection.h"

#include "core/concurrency/clock.h"
#include "core/error_text.h"
#include "core/log/log.h"
#include "core/net/url_policy.h"
#include "core/net/websocket_transport.h"

#include <QStringDecoder>

#include <deque>
#include <mutex>
#include <vector>

namespace tovik {

namespace {

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isSecure(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"wss" || scheme == u"https";
}

} // namespace

class WebSocketConnection::Impl : public std::enable_shared_from_this<Impl> {
public:
    Impl(HttpRequest request, OnMessage onMessage, OnClose onClose)
        : m_transport(isSecure(request.url) ? makeTlsWebSocketTransport() : makePlainWebSocketTransport())
        , m_request(std::move(request))
        , m_onMessage(std::move(onMessage))
        , m_onClose(std::move(onClose))
    {
    }

    void connect()
    {
        m_transport->post([self = shared_from_this()] { self->begin(); });
    }

    void send(QByteArray data, bool text)
    {
        m_transport->post([self = shared_from_this(), data = std::move(data), text]() mutable {
            self->enqueue({text ? Outgoing::Text : Outgoing::Binary, std::move(data)});
        });
    }

    void close(int code)
    {
        m_transport->post([self = shared_from_this(), code] { self->closeByOwner(code); });
    }

    std::optional<double> connectDuration() const
    {
        std::lock_guard lock(m_durationLock);
        return m_connectDuration;
    }

private:
    struct Outgoing {
        enum Kind { Text, Binary, Close };
        Kind kind;
        QByteArray data;
        int code = 0;
    };

    void begin()
    {
        if (m_started || m_isClosed)
            return;
        m_started = true;
        m_connectStartedAt = Clock::current().uptime();
        const QUrl& url = m_request.url;
        if (!Net::isAllowedURL(url)) {
            const RefusedURLError error(url);
            fail(std::make_exception_ptr(error), error.description());
            return;
        }
        const bool secure = isSecure(url);
        m_host = url.host().toStdString();
        const int port = url.port(secure ? 443 : 80);
        const bool defaultPort = port == (secure ? 443 : 80);
        const std::string bracketed = m_host.find(':') != std::string::npos ? '[' + m_host + ']' : m_host;
        m_hostHeader = defaultPort ? bracketed : bracketed + ':' + std::to_string(port);
        m_target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment).toStdString();
        if (m_target.empty())
            m_target = "/";
        m_transport->resolve(m_host, port, [self = shared_from_this()](const WebSocketTransport::Failure& failure) {
            self->resolved(failure);
        });
    }

    void resolved(const WebSocketTransport::Failure& failure)
    {
        if (m_isClosed)
            return;
        if (failure) {
            failWith(*failure);
            return;
        }
        m_transport->connect([self = shared_from_this()](const WebSocketTransport::Failure& failure) {
            self->connected(failure);
        });
    }

    void connected(const WebSocketTransport::Failure& failure)
    {
        if (m_isClosed)
            return;
        if (failure) {
            failWith(*failure);
            return;
        }
        m_transport->secure(m_host, [self = shared_from_this()](const WebSocketTransport::Failure& failure) {
            if (self->m_isClosed)
                return;
            if (failure)
                self->failWith(*failure);
            else
                self->upgrade();
        });
    }

    void upgrade()
    {
        m_transport->upgrade(m_hostHeader, m_target, m_request.headers, maxMessageSize,
                             [self = shared_from_this()](const WebSocketTransport::Refusal& refusal) {
                                 self->upgraded(refusal);
                             });
    }

    void upgraded(const WebSocketTransport::Refusal& refusal)
    {
        if (m_isClosed)
            return;
        if (refusal.failure) {
            const int status = refusal.httpStatus;
            const QString& description = *refusal.failure;
            const QString text = status > 0 ? QStringLiteral("HTTP %1: %2").arg(status).arg(description) : description;
            fail(std::make_exception_ptr(WebSocketError(description, status, refusal.httpBody)), text);
            return;
        }
        m_isOpen = true;
        {
            std::lock_guard lock(m_durationLock);
            m_connectDuration = Clock::current().uptime() - m_connectStartedAt;
        }
        for (auto& message : m_pending)
            m_writes.push_back(std::move(message));
        m_pending.clear();
        writeNext();
        receive();
    }

    void receive()
    {
        m_transport->read([self = shared_from_this()](WebSocketTransport::Received received) {
            self->received(std::move(received));
        });
    }

    void received(WebSocketTransport::Received received)
    {
        if (received.failure) {
            receiveFailed(received);
            return;
        }
        const WebSocketMessage message = received.text ? WebSocketMessage(QString::fromUtf8(received.data))
                                                       : WebSocketMessage(std::move(received.data));
        call([&] { m_onMessage(message); });
        if (!m_isClosed)
            receive();
    }

    void receiveFailed(const WebSocketTransport::Received& received)
    {
        if (m_isClosed)
            return;
        m_isClosed = true;
        dropQueuedWrites();
        const WebSocketTransport::CloseReason reason = m_transport->closeReason();
        if (received.closedByPeer) {
            const auto text = strictUtf8(reason.reason);
            call([&] { m_onClose(reason.code, text, nullptr); });
            return;
        }
        const auto failure = std::make_exception_ptr(WebSocketError(*received.failure));
        call([&] { m_onClose(reason.code, std::nullopt, failure); });
    }

    void enqueue(Outgoing message)
    {
        if (m_isClosed)
            return;
        if (!m_isOpen) {
            m_pending.push_back(std::move(message));
            return;
        }
        m_writes.push_back(std::move(message));
        writeNext();
    }

    void writeNext()
    {
        if (m_writing || m_writes.empty())
            return;
        m_writing = true;
        const Outgoing& next = m_writes.front();
        auto done = [self = shared_from_this()] {
            // Send failures are not reported: a broken connection shows through the receive.
            self->m_writing = false;
            self->m_writes.pop_front();
            self->writeNext();
        };
        if (next.kind == Outgoing::Close)
            m_transport->close(next.code, std::move(done));
        else
            m_transport->write(next.kind == Outgoing::Text, next.data, std::move(done));
    }

    // After the connection ended on its own, nothing more goes out; the write under way finishes.
    void dropQueuedWrites()
    {
        while (m_writes.size() > (m_writing ? 1u : 0u))
            m_writes.pop_back();
    }

    void closeByOwner(int code)
    {
        if (m_isClosed)
            return;
        m_isClosed = true;
        m_pending.clear();
        if (m_isOpen) {
            m_writes.push_back({Outgoing::Close, {}, code});
            writeNext();
            return;
        }
        m_transport->abandon();
    }

    void failWith(const QString& description)
    {
        fail(std::make_exception_ptr(WebSocketError(description)), description);
    }

    // The opening failed: the final state, reported with code -1.
    void fail(std::exception_ptr error, const QString& text)
    {
        if (m_isClosed)
            return;
        m_isClosed = true;
        m_pending.clear();
        m_transport->abandon();
        call([&] { m_onClose(-1, text, error); });
    }

    // An owner's callback must not take the I/O thread down with it.
    template <class Fn>
    void call(Fn&& fn)
    {
        try {
            fn();
        } catch (...) {
            Log::error(QStringLiteral("WebSocket callback failed: ") + errorText(std::current_exception()));
        }
    }

    std::unique_ptr<WebSocketTransport> m_transport;
    HttpRequest m_request;
    OnMessage m_onMessage;
    OnClose m_onClose;

    std::string m_host;
    std::string m_hostHeader;
    std::string m_target;

    bool m_started = false;
    bool m_isOpen = false;
    bool m_isClosed = false;
    std::vector<Outgoing> m_pending;
    std::deque<Outgoing> m_writes;
    bool m_writing = false;
    double m_connectStartedAt = 0;

    mutable std::mutex m_durationLock;
    std::optional<double> m_connectDuration;
};

WebSocketConnection::WebSocketConnection(HttpRequest request, OnMessage onMessage, OnClose onClose)
    : m_impl(std::make_shared<Impl>(std::move(request), std::move(onMessage), std::move(onClose)))
{
}

WebSocketConnection::~WebSocketConnection() = default;

void WebSocketConnection::connect()
{
    m_impl->connect();
}

void WebSocketConnection::send(const QByteArray& bytes)
{
    m_impl->send(bytes, false);
}

void WebSocketConnection::sendText(const QString& text)
{
    m_impl->send(text.toUtf8(), true);
}

void WebSocketConnection::close(int code)
{
    m_impl->close(code);
}

std::optional<double> WebSocketConnection::connectDuration() const
{
    return m_impl->connectDuration();
}

} // namespace tovik
