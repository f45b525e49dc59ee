#include "fakes/fake_websocket_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace tovik::fakes {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

QByteArray toBytes(beast::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

enum class Mode { Accept, Refuse, Ignore };

} // namespace

struct FakeWebSocketServer::State {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    tcp::acceptor acceptor{io};
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    Mode mode = Mode::Accept;
    int refuseStatus = 0;
    QByteArray refuseBody;
    QByteArray refuseType;
    OnOpen onOpen;
    OnFrame onFrame;
    std::vector<std::shared_ptr<Session>> sessions;
    QList<WsHandshake> handshakes;
    QList<WsFrame> frames;
    std::set<int> ended;

    void acceptNext();

    template <class Fn>
    void update(Fn&& fn)
    {
        {
            std::lock_guard lock(mutex);
            fn();
        }
        changed.notify_all();
    }
};

class FakeWebSocketServer::Session final : public WsPeer, public std::enable_shared_from_this<Session> {
public:
    Session(State* state, tcp::socket socket, int number)
        : m_state(state)
        , m_ws(std::move(socket))
        , m_number(number)
    {
    }

    int connection() const override { return m_number; }
    void sendText(const QByteArray& text) override { post({WsFrame::Text, text}); }
    void sendBinary(const QByteArray& bytes) override { post({WsFrame::Binary, bytes}); }
    void close(int code, const QByteArray& reason) override { post({WsFrame::Close, reason, code}); }

    void drop() override
    {
        asio::post(m_ws.get_executor(), [self = shared_from_this()] {
            beast::error_code ignored;
            beast::get_lowest_layer(self->m_ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
            beast::get_lowest_layer(self->m_ws).socket().close(ignored);
            self->end();
        });
    }

    void start()
    {
        http::async_read(m_ws.next_layer(), m_buffer, m_request,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             if (error)
                                 self->end();
                             else
                                 self->answerUpgrade();
                         });
    }

private:
    void answerUpgrade()
    {
        WsHandshake handshake;
        handshake.target = toBytes(m_request.target());
        const auto mark = handshake.target.indexOf('?');
        handshake.path = QUrl::fromPercentEncoding(handshake.target.left(mark < 0 ? handshake.target.size() : mark));
        if (mark >= 0)
            handshake.query = QUrlQuery(QString::fromUtf8(handshake.target.mid(mark + 1)));
        for (const auto& field : m_request)
            handshake.headers.append({toBytes(field.name_string()), toBytes(field.value())});
        handshake.connection = m_number;

        Mode mode;
        int status;
        QByteArray body;
        QByteArray type;
        m_state->update([&] {
            m_state->handshakes.append(handshake);
            mode = m_state->mode;
            status = m_state->refuseStatus;
            body = m_state->refuseBody;
            type = m_state->refuseType;
        });

        if (mode == Mode::Accept && !websocket::is_upgrade(m_request)) {
            mode = Mode::Refuse;
            status = 400;
            body = "not a websocket upgrade";
            type = "text/plain";
        }
        if (mode == Mode::Ignore) {
            awaitHangUp(); // the connection stays open, unanswered
            return;
        }
        if (mode == Mode::Refuse) {
            refuse(status, body, type);
            return;
        }
        m_ws.read_message_max(64 * 1024 * 1024);
        m_ws.async_accept(m_request, [self = shared_from_this()](beast::error_code error) {
            if (error) {
                self->end();
                return;
            }
            self->m_open = true;
            OnOpen onOpen;
            {
                std::lock_guard lock(self->m_state->mutex);
                onOpen = self->m_state->onOpen;
            }
            if (onOpen)
                onOpen(*self);
            self->writeNext();
            self->readFrame();
        });
    }

    void refuse(int status, const QByteArray& body, const QByteArray& type)
    {
        auto response = std::make_shared<http::response<http::string_body>>();
        response->result(unsigned(status));
        response->version(11);
        response->set(http::field::content_type, type.toStdString());
        response->body() = body.toStdString();
        response->keep_alive(false);
        response->prepare_payload();
        http::async_write(m_ws.next_layer(), *response,
                          [self = shared_from_this(), response](beast::error_code, std::size_t) {
                              beast::error_code ignored;
                              self->m_ws.next_layer().socket().shutdown(tcp::socket::shutdown_send, ignored);
                              self->end();
                          });
    }

    // Reads and drops whatever comes, to notice when the client goes away.
    void awaitHangUp()
    {
        m_ws.next_layer().async_read_some(m_buffer.prepare(4096), [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) {
                self->end();
                return;
            }
            self->m_buffer.clear();
            self->awaitHangUp();
        });
    }

    void readFrame()
    {
        m_ws.async_read(m_readBuffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->received(error);
        });
    }

    void received(beast::error_code error)
    {
        if (error) {
            if (error == websocket::error::closed)
                recordClose();
            end();
            return;
        }
        WsFrame frame{m_ws.got_text() ? WsFrame::Text : WsFrame::Binary,
                      toBytes({static_cast<const char*>(m_readBuffer.data().data()), m_readBuffer.size()}), 0,
                      m_number};
        m_readBuffer.consume(m_readBuffer.size());
        OnFrame onFrame;
        m_state->update([&] {
            m_state->frames.append(frame);
            onFrame = m_state->onFrame;
        });
        if (onFrame)
            onFrame(*this, frame);
        readFrame();
    }

    // The client's close frame, whether it began the closing or answered ours.
    void recordClose()
    {
        if (m_closeRecorded)
            return;
        m_closeRecorded = true;
        const auto& reason = m_ws.reason();
        WsFrame frame{WsFrame::Close, toBytes({reason.reason.data(), reason.reason.size()}), int(reason.code), m_number};
        m_state->update([&] { m_state->frames.append(frame); });
    }

    struct Outgoing {
        WsFrame::Kind kind;
        QByteArray data;
        int code = 0;
    };

    void post(Outgoing outgoing)
    {
        asio::post(m_ws.get_executor(), [self = shared_from_this(), outgoing = std::move(outgoing)]() mutable {
            if (self->m_ended)
                return;
            self->m_outgoing.push_back(std::move(outgoing));
            self->writeNext();
        });
    }

    void writeNext()
    {
        if (!m_open || m_writing || m_ended || m_outgoing.empty())
            return;
        m_writing = true;
        const Outgoing& next = m_outgoing.front();
        auto done = [self = shared_from_this(), kind = next.kind](beast::error_code error, auto&&...) {
            self->m_writing = false;
            if (kind == WsFrame::Close && !error)
                self->recordClose();
            self->m_outgoing.pop_front();
            if (error)
                self->m_outgoing.clear();
            self->writeNext();
        };
        if (next.kind == WsFrame::Close) {
            const std::string reason = next.data.toStdString();
            m_ws.async_close(websocket::close_reason(websocket::close_code(next.code), reason), done);
            return;
        }
        m_ws.text(next.kind == WsFrame::Text);
        m_ws.async_write(asio::buffer(next.data.constData(), std::size_t(next.data.size())), done);
    }

    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        m_state->update([&] { m_state->ended.insert(m_number); });
    }

    State* m_state;
    websocket::stream<beast::tcp_stream> m_ws;
    int m_number;
    beast::flat_buffer m_buffer;
    beast::flat_buffer m_readBuffer;
    http::request<http::string_body> m_request;
    std::deque<Outgoing> m_outgoing;
    bool m_open = false;
    bool m_writing = false;
    bool m_ended = false;
    bool m_closeRecorded = false;
};

void FakeWebSocketServer::State::acceptNext()
{
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (error)
            return;
        std::shared_ptr<Session> session;
        update([&] {
            session = std::make_shared<Session>(this, std::move(socket), int(sessions.size()) + 1);
            sessions.push_back(session);
        });
        session->start();
        acceptNext();
    });
}

FakeWebSocketServer::FakeWebSocketServer()
    : m_state(std::make_shared<State>())
{
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    m_state->acceptor.open(endpoint.protocol());
    m_state->acceptor.set_option(asio::socket_base::reuse_address(true));
    m_state->acceptor.bind(endpoint);
    m_state->acceptor.listen();
    m_state->port = m_state->acceptor.local_endpoint().port();
    m_state->acceptNext();
    m_state->thread = std::thread([state = m_state.get()] { state->io.run(); });
}

FakeWebSocketServer::~FakeWebSocketServer()
{
    m_state->io.stop();
    m_state->thread.join();
    // Sessions close their sockets while the io context still exists.
    m_state->sessions.clear();
}

int FakeWebSocketServer::port() const
{
    return m_state->port;
}

QUrl FakeWebSocketServer::url(const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(m_state->port).arg(pathAndQuery), QUrl::StrictMode);
}

void FakeWebSocketServer::acceptHandshakes()
{
    m_state->update([&] { m_state->mode = Mode::Accept; });
}

void FakeWebSocketServer::refuseHandshakes(int status, QByteArray body, QByteArray contentType)
{
    m_state->update([&] {
        m_state->mode = Mode::Refuse;
        m_state->refuseStatus = status;
        m_state->refuseBody = std::move(body);
        m_state->refuseType = std::move(contentType);
    });
}

void FakeWebSocketServer::ignoreHandshakes()
{
    m_state->update([&] { m_state->mode = Mode::Ignore; });
}

void FakeWebSocketServer::onOpen(OnOpen fn)
{
    m_state->update([&] { m_state->onOpen = std::move(fn); });
}

void FakeWebSocketServer::onFrame(OnFrame fn)
{
    m_state->update([&] { m_state->onFrame = std::move(fn); });
}

WsPeer& FakeWebSocketServer::peer()
{
    std::unique_lock lock(m_state->mutex);
    m_state->changed.wait_for(lock, std::chrono::seconds(10), [&] { return !m_state->sessions.empty(); });
    if (m_state->sessions.empty())
        throw std::runtime_error("no client connected to the fake WebSocket server");
    return *m_state->sessions.back();
}

WsPeer& FakeWebSocketServer::peer(int connection)
{
    std::unique_lock lock(m_state->mutex);
    m_state->changed.wait_for(lock, std::chrono::seconds(10),
                              [&] { return int(m_state->sessions.size()) >= connection; });
    if (connection < 1 || int(m_state->sessions.size()) < connection)
        throw std::runtime_error("no such connection to the fake WebSocket server");
    return *m_state->sessions[std::size_t(connection - 1)];
}

QList<WsHandshake> FakeWebSocketServer::handshakes() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->handshakes;
}

QList<WsFrame> FakeWebSocketServer::frames() const
{
    // A list of the caller's own rather than a shared one: the server thread appends to its
    // list, and a copy-on-write list shared between two threads detaches on a count it reads
    // without ordering.
    std::lock_guard lock(m_state->mutex);
    return QList<WsFrame>(m_state->frames.cbegin(), m_state->frames.cend());
}

bool FakeWebSocketServer::waitForHandshakes(int count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_state->mutex);
    return m_state->changed.wait_for(lock, limit, [&] { return m_state->handshakes.size() >= count; });
}

bool FakeWebSocketServer::waitForFrames(int count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_state->mutex);
    return m_state->changed.wait_for(lock, limit, [&] { return m_state->frames.size() >= count; });
}

bool FakeWebSocketServer::waitForEnd(int connection, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_state->mutex);
    return m_state->changed.wait_for(lock, limit, [&] { return m_state->ended.count(connection) > 0; });
}

} // namespace tovik::fakes
