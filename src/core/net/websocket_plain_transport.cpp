#include "core/net/websocket_beast_transport.h"

namespace tovik {

using namespace websocket_transport;

namespace {

class PlainTransport final : public BeastTransport<websocket::stream<beast::tcp_stream>> {
public:
    void secure(const std::string&, Done done) override { done(std::nullopt); }

private:
    void openSocket() override { m_socket.emplace(m_strand); }
};

} // namespace

std::unique_ptr<WebSocketTransport> makePlainWebSocketTransport()
{
    return std::make_unique<PlainTransport>();
}

} // namespace tovik
