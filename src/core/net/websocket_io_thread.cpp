#include "core/net/websocket_io_thread.h"

#include "core/error_text.h"
#include "core/log/log.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <thread>

namespace tovik {

namespace {

// The context and the guard that keeps its thread running with no work; never destroyed,
// since sockets may still be closing during exit.
struct IoThread {
    boost::asio::io_context io{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> idle{io.get_executor()};
};

} // namespace

boost::asio::io_context& webSocketIoContext()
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

} // namespace tovik
