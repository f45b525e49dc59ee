#include "core/net/websocket_beast_transport.h"

#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace tovik {

using namespace websocket_transport;
namespace ssl = asio::ssl;

namespace {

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

bool isIpAddress(const std::string& host)
{
    beast::error_code error;
    asio::ip::make_address(host, error);
    return !error;
}

class TlsTransport final : public BeastTransport<websocket::stream<beast::ssl_stream<beast::tcp_stream>>> {
public:
    void secure(const std::string& host, Done done) override
    {
        auto& tls = m_socket->next_layer();
        if (!isIpAddress(host))
            SSL_set_tlsext_host_name(tls.native_handle(), host.c_str());
        tls.set_verify_callback(ssl::host_name_verification(host));
        tls.async_handshake(ssl::stream_base::client,
                            [done = std::move(done)](beast::error_code error) { done(failureOf(error)); });
    }

private:
    void openSocket() override { m_socket.emplace(m_strand, tlsContext()); }
};

} // namespace

std::unique_ptr<WebSocketTransport> makeTlsWebSocketTransport()
{
    return std::make_unique<TlsTransport>();
}

} // namespace tovik
