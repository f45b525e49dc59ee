#include "core/net/websocket_connection.h"

#include "core/concurrency/clock.h"
#include "core/error_text.h"
#include "core/log/log.h"
#include "core/net/url_policy.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <QStringDecoder>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace tovik {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace {

using PlainSocket = websocket::stream<beast::tcp_stream>;
using TlsSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
using Strand = asio::strand<asio::io_context::executor_type>;

constexpr auto handshakeLimit = std::chrono::seconds(30);

// The one thread that runs the I/O of every WebSocket; each connection keeps its work on a
// strand of its own.
// The context and the guard that keeps its thread running with no work; never destroyed,
// since sockets may still be closing during exit.
struct IoThread {
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> idle{io.get_executor()};
};

asio::io_context& ioContext()
{
    static IoThread* shared = [] {
        auto* thread = new IoThread;
        std::thread([io = &thread->io] {
            for (;;) {
                try {
                    io->run();
                    return;
                } catch (...) {
                    Log::error(QStringLiteral("WebSocket thread: ") + errorText(std::current_exception()));
                }
            }
        }).detach();
        return thread;
    }();
    return shared->io;
}

ssl::context& tlsContext()
{
    static ssl::context* shared = [] {
        auto* context = new ssl::context(ssl::context::tls_client);
        context->set_default_verify_paths();
        context->set_verify_mode(ssl::verify_peer);
        return context;
    }();
    return *shared;
}

std::optional<QString> strictUtf8(beast::string_view bytes)
{
    if (bytes.empty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString describe(const beast::error_code& error)
{
    return QString::fromStdString(error.message());
}

bool isIpAddress(const std::string& host)
{
    beast::error_code error;
    asio::ip::make_address(host, error);
    return !error;
}

} // namespace

class WebSocketConnection::Impl : public std::enable_shared_from_this<Impl> {
public:
    Impl(HttpRequest request, OnMessage onMessage, OnClose onClose)
        : m_strand(asio::make_strand(ioContext()))
        , m_resolver(m_strand)
        , m_request(std::move(request))
        , m_onMessage(std::move(onMessage))
        , m_onClose(std::move(onClose))
    {
    }

    void connect()
    {
        asio::post(m_strand, [self = shared_from_this()] { self->begin(); });
    }

    void send(QByteArray data, bool text)
    {
        asio::post(m_strand, [self = shared_from_this(), data = std::move(data), text]() mutable {
            self->enqueue({text ? Outgoing::Text : Outgoing::Binary, std::move(data)});
        });
    }

    void close(int code)
    {
        asio::post(m_strand, [self = shared_from_this(), code] { self->closeByOwner(code); });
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

    // Runs fn with the socket, whichever kind it is.
    template <class Fn>
    void withSocket(Fn&& fn)
    {
        if (m_plain)
            fn(*m_plain);
        else if (m_tls)
            fn(*m_tls);
    }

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
        const QString scheme = url.scheme().toLower();
        const bool secure = scheme == u"wss" || scheme == u"https";
        m_host = url.host().toStdString();
        const int port = url.port(secure ? 443 : 80);
        const bool defaultPort = port == (secure ? 443 : 80);
        const std::string bracketed = m_host.find(':') != std::string::npos ? '[' + m_host + ']' : m_host;
        m_hostHeader = defaultPort ? bracketed : bracketed + ':' + std::to_string(port);
        m_target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment).toStdString();
        if (m_target.empty())
            m_target = "/";
        if (secure)
            m_tls = std::make_unique<TlsSocket>(m_strand, tlsContext());
        else
            m_plain = std::make_unique<PlainSocket>(m_strand);

        m_resolver.async_resolve(m_host, std::to_string(port),
                                 [self = shared_from_this()](beast::error_code error, tcp::resolver::results_type results) {
                                     self->resolved(error, std::move(results));
                                 });
    }

    void resolved(beast::error_code error, const tcp::resolver::results_type& results)
    {
        if (m_isClosed)
            return;
        if (error) {
            failWith(error);
            return;
        }
        withSocket([&](auto& ws) {
            beast::get_lowest_layer(ws).expires_after(handshakeLimit);
            beast::get_lowest_layer(ws).async_connect(
                results, [self = shared_from_this()](beast::error_code error, const tcp::endpoint&) { self->connected(error); });
        });
    }

    void connected(beast::error_code error)
    {
        if (m_isClosed)
            return;
        if (error) {
            failWith(error);
            return;
        }
        if (!m_tls) {
            upgrade();
            return;
        }
        auto& tls = m_tls->next_layer();
        if (!isIpAddress(m_host))
            SSL_set_tlsext_host_name(tls.native_handle(), m_host.c_str());
        tls.set_verify_callback(ssl::host_name_verification(m_host));
        tls.async_handshake(ssl::stream_base::client, [self = shared_from_this()](beast::error_code error) {
            if (self->m_isClosed)
                return;
            if (error)
                self->failWith(error);
            else
                self->upgrade();
        });
    }

    void upgrade()
    {
        withSocket([&](auto& ws) {
            beast::get_lowest_layer(ws).expires_never();
            websocket::stream_base::timeout limits{};
            limits.handshake_timeout = handshakeLimit;
            limits.idle_timeout = websocket::stream_base::none();
            limits.keep_alive_pings = false;
            ws.set_option(limits);
            ws.read_message_max(maxMessageSize);
            ws.set_option(websocket::stream_base::decorator([headers = m_request.headers](websocket::request_type& request) {
                request.erase(http::field::user_agent); // only the owner's headers go out
                for (const auto& [name, value] : headers)
                    request.insert(beast::string_view(name.constData(), std::size_t(name.size())),
                                   beast::string_view(value.constData(), std::size_t(value.size())));
            }));
            m_handshakeResponse.result(0u); // tells later whether the server answered at all
            // The asynchronous handshake keeps the answer of a server that refuses the upgrade.
            ws.async_handshake(m_handshakeResponse, m_hostHeader, m_target,
                               [self = shared_from_this()](beast::error_code error) { self->upgraded(error); });
        });
    }

    void upgraded(beast::error_code error)
    {
        if (m_isClosed)
            return;
        if (error) {
            const int status = int(m_handshakeResponse.result_int());
            const QString description = describe(error);
            const QString text = status > 0 ? QStringLiteral("HTTP %1: %2").arg(status).arg(description) : description;
            const QByteArray body = QByteArray::fromStdString(m_handshakeResponse.body());
            fail(std::make_exception_ptr(WebSocketError(description, status, body)), text);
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
        withSocket([&](auto& ws) {
            ws.async_read(m_readBuffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
                self->received(error);
            });
        });
    }

    void received(beast::error_code error)
    {
        if (error) {
            receiveFailed(error);
            return;
        }
        bool text = false;
        withSocket([&](auto& ws) { text = ws.got_text(); });
        const auto bytes = m_readBuffer.cdata();
        QByteArray data(static_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        m_readBuffer.consume(m_readBuffer.size());
        const WebSocketMessage message = text ? WebSocketMessage(QString::fromUtf8(data)) : WebSocketMessage(std::move(data));
        call([&] { m_onMessage(message); });
        if (!m_isClosed)
            receive();
    }

    void receiveFailed(beast::error_code error)
    {
        if (m_isClosed)
            return;
        m_isClosed = true;
        dropQueuedWrites();
        websocket::close_reason reason;
        withSocket([&](auto& ws) { reason = ws.reason(); });
        if (error == websocket::error::closed) {
            const auto text = strictUtf8({reason.reason.data(), reason.reason.size()});
            call([&] { m_onClose(int(reason.code), text, nullptr); });
            return;
        }
        const auto failure = std::make_exception_ptr(WebSocketError(describe(error)));
        call([&] { m_onClose(int(reason.code), std::nullopt, failure); });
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
        auto done = [self = shared_from_this()](beast::error_code, auto&&...) {
            // Send failures are not reported: a broken connection shows through the receive.
            self->m_writing = false;
            self->m_writes.pop_front();
            self->writeNext();
        };
        withSocket([&](auto& ws) {
            if (next.kind == Outgoing::Close) {
                ws.async_close(websocket::close_reason(websocket::close_code(next.code)), done);
                return;
            }
            ws.text(next.kind == Outgoing::Text);
            ws.async_write(asio::buffer(next.data.constData(), std::size_t(next.data.size())), done);
        });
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
        abandon();
    }

    // Stops an opening under way; its pending steps then find the connection closed.
    void abandon()
    {
        m_resolver.cancel();
        withSocket([](auto& ws) {
            beast::error_code ignored;
            beast::get_lowest_layer(ws).socket().close(ignored);
        });
    }

    void failWith(beast::error_code error)
    {
        const QString description = describe(error);
        fail(std::make_exception_ptr(WebSocketError(description)), description);
    }

    // The opening failed: the final state, reported with code -1.
    void fail(std::exception_ptr error, const QString& text)
    {
        if (m_isClosed)
            return;
        m_isClosed = true;
        m_pending.clear();
        abandon();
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

    Strand m_strand;
    tcp::resolver m_resolver;
    HttpRequest m_request;
    OnMessage m_onMessage;
    OnClose m_onClose;

    std::unique_ptr<PlainSocket> m_plain;
    std::unique_ptr<TlsSocket> m_tls;
    std::string m_host;
    std::string m_hostHeader;
    std::string m_target;
    websocket::response_type m_handshakeResponse;
    beast::flat_buffer m_readBuffer;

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
