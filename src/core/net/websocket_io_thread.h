#pragma once

namespace boost::asio {
class io_context;
}

namespace tovik {

// The one thread that runs the I/O of every WebSocket, plain or TLS; each connection keeps its
// work on a strand of its own.
boost::asio::io_context& webSocketIoContext();

} // namespace tovik
