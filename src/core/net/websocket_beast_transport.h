#pragma once

// The steps both kinds of WebSocket transport share, over the Beast stream each one wraps.
// Only the two transport units include this.

#include "core/net/websocket_io_thread.h"
#include "core/net/websocket_transport.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <chrono>
#include <optional>
#include <utility>

namespace tovik::websocket_transport {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Strand = asio::strand<asio::io_context::executor_type>;

constexpr auto handshakeLimit = std::chrono::seconds(30);

inline QString describe(const beast::error_code& error)
{
    return QString::fromStdString(error.message());
}

inline WebSocketTransport::Failure failureOf(const beast::error_code& error)
{
    if (!error)
        return std::nullopt;
    return describe(error);
}

template <class Socket>
class BeastTransport : public WebSocketTransport {
public:
    BeastTransport()
        : m_strand(asio::make_strand(webSocketIoContext()))
        , m_resolver(m_strand)
    {
    }

    void post(std::function<void()> step) override { asio::post(m_strand, std::move(step)); }

    void resolve(const std::string& host, int port, Done done) override
    {
        // The socket is made here, on the strand, so no TLS set-up runs on the owner's thread.
        openSocket();
        m_resolver.async_resolve(host, std::to_string(port),
                                 [this, done = std::move(done)](beast::error_code error, tcp::resolver::results_type results) {
                                     m_endpoints = std::move(results);
                                     done(failureOf(error));
                                 });
    }

    void connect(Done done) override
    {
        auto& tcpStream = beast::get_lowest_layer(*m_socket);
        tcpStream.expires_after(handshakeLimit);
        tcpStream.async_connect(m_endpoints, [done = std::move(done)](beast::error_code error, const tcp::endpoint&) {
            done(failureOf(error));
        });
    }

    void upgrade(const std::string& hostHeader, const std::string& target, const QList<HttpHeader>& headers,
                 std::size_t maxMessageSize, std::function<void(const Refusal&)> done) override
    {
        beast::get_lowest_layer(*m_socket).expires_never();
        websocket::stream_base::timeout limits{};
        limits.handshake_timeout = handshakeLimit;
        limits.idle_timeout = websocket::stream_base::none();
        limits.keep_alive_pings = false;
        m_socket->set_option(limits);
        m_socket->read_message_max(maxMessageSize);
        // A copy that is not const: Beast moves the decorator and never destroys the source,
        // and a const copy would move by copying, so its list would never be freed.
        m_socket->set_option(websocket::stream_base::decorator([headers = QList<HttpHeader>(headers)](
                                                                   websocket::request_type& request) {
            request.erase(http::field::user_agent); // only the owner's headers go out
            for (const auto& [name, value] : headers)
                request.insert(beast::string_view(name.constData(), std::size_t(name.size())),
                               beast::string_view(value.constData(), std::size_t(value.size())));
        }));
        m_handshakeResponse.result(0u); // tells later whether the server answered at all
        // The asynchronous handshake keeps the answer of a server that refuses the upgrade.
        m_socket->async_handshake(m_handshakeResponse, hostHeader, target,
                                 [this, done = std::move(done)](beast::error_code error) {
                                     Refusal refusal;
                                     refusal.failure = failureOf(error);
                                     if (error) {
                                         refusal.httpStatus = int(m_handshakeResponse.result_int());
                                         refusal.httpBody = QByteArray::fromStdString(m_handshakeResponse.body());
                                     }
                                     done(refusal);
                                 });
    }

    void read(std::function<void(Received)> done) override
    {
        m_socket->async_read(m_readBuffer, [this, done = std::move(done)](beast::error_code error, std::size_t) {
            Received received;
            if (error) {
                received.failure = describe(error);
                received.closedByPeer = error == websocket::error::closed;
            } else {
                received.text = m_socket->got_text();
                const auto bytes = m_readBuffer.cdata();
                received.data = QByteArray(static_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
                m_readBuffer.consume(m_readBuffer.size());
            }
            done(std::move(received));
        });
    }

    void write(bool text, const QByteArray& data, std::function<void()> done) override
    {
        m_socket->text(text);
        m_socket->async_write(asio::buffer(data.constData(), std::size_t(data.size())),
                             [done = std::move(done)](beast::error_code, std::size_t) { done(); });
    }

    void close(int code, std::function<void()> done) override
    {
        m_socket->async_close(websocket::close_reason(websocket::close_code(code)),
                             [done = std::move(done)](beast::error_code) { done(); });
    }

    CloseReason closeReason() const override
    {
        const websocket::close_reason& reason = m_socket->reason();
        return {int(reason.code), QByteArray(reason.reason.data(), qsizetype(reason.reason.size()))};
    }

    void abandon() override
    {
        m_resolver.cancel();
        if (!m_socket)
            return;
        beast::error_code ignored;
        beast::get_lowest_layer(*m_socket).socket().close(ignored);
    }

protected:
    // Emplaces m_socket on m_strand.
    virtual void openSocket() = 0;

    Strand m_strand;
    tcp::resolver m_resolver;
    std::optional<Socket> m_socket;
    tcp::resolver::results_type m_endpoints;
    websocket::response_type m_handshakeResponse;
    beast::flat_buffer m_readBuffer;
};

} // namespace tovik::websocket_transport
