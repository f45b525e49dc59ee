#include "fakes/fake_http_server.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tovik::fakes {

namespace {

QByteArray toBytes(const std::string& text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::string toStd(const QByteArray& bytes)
{
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// httplib files the peer's and its own address among the request headers; they never went
// over the wire.
bool isPseudoHeader(const std::string& name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// Shuts down every accepted socket of this process whose local port is `port`. httplib gives
// no handle on its connections, and a worker waiting on a kept-alive one would otherwise hold
// up the server's stop until its idle time ran out.
void shutdownAcceptedSockets(int port)
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2)
            continue;
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET
            || ntohs(local.sin_port) != port)
            continue;
        sockaddr_in peer{};
        length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0)
            ::shutdown(fd, SHUT_RDWR);
    }
    closedir(dir);
}

} // namespace

QByteArray headerValue(const QList<Header>& headers, QByteArrayView name)
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QByteArray sseEvent(const QByteArray& data, const QByteArray& event)
{
    QByteArray bytes;
    if (!event.isEmpty())
        bytes += "event: " + event + '\n';
    return bytes + "data: " + data + "\n\n";
}

Reply Reply::json(QByteArray body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

Reply Reply::text(QByteArray body, int status)
{
    Reply reply = json(std::move(body), status);
    reply.contentType = "text/plain; charset=utf-8";
    return reply;
}

Reply Reply::bytes(QByteArray body, int status, QByteArray contentType)
{
    Reply reply = json(std::move(body), status);
    reply.contentType = std::move(contentType);
    return reply;
}

Reply Reply::events(QList<Chunk> chunks, int status)
{
    Reply reply;
    reply.status = status;
    reply.contentType = "text/event-stream";
    reply.chunks = std::move(chunks);
    reply.streamed = true;
    return reply;
}

struct FakeHttpServer::State {
    struct Rule {
        QByteArray method;
        QString path;
        Handler handler;
    };

    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Rule> rules;
    QList<RecordedRequest> requests;
    std::map<std::pair<std::string, int>, int> connections;
    bool stopping = false;

    // Waits ms milliseconds; false when the server began stopping meanwhile.
    bool pause(int ms)
    {
        std::unique_lock lock(mutex);
        return !changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
    }

    RecordedRequest record(const httplib::Request& req, QByteArray body, QList<FormPart> parts)
    {
        RecordedRequest request;
        request.method = toBytes(req.method);
        request.path = QString::fromStdString(req.path);
        request.target = toBytes(req.target);
        if (const auto mark = request.target.indexOf('?'); mark >= 0)
            request.query = QUrlQuery(QString::fromUtf8(request.target.mid(mark + 1)));
        for (const auto& [name, value] : req.headers) {
            if (!isPseudoHeader(name))
                request.headers.append({toBytes(name), toBytes(value)});
        }
        request.body = std::move(body);
        request.parts = std::move(parts);
        {
            std::lock_guard lock(mutex);
            const auto key = std::make_pair(req.remote_addr, req.remote_port);
            auto found = connections.find(key);
            if (found == connections.end())
                found = connections.emplace(key, int(connections.size()) + 1).first;
            request.connection = found->second;
            requests.append(request);
        }
        changed.notify_all();
        return request;
    }

    Handler handlerFor(const RecordedRequest& request) const
    {
        std::lock_guard lock(mutex);
        for (auto rule = rules.rbegin(); rule != rules.rend(); ++rule) {
            if ((rule->method == "*" || rule->method == request.method) && rule->path == request.path)
                return rule->handler;
        }
        return [](const RecordedRequest&) { return Reply::text("no route", 404); };
    }

    void handle(const httplib::Request& req, httplib::Response& res, QByteArray body, QList<FormPart> parts)
    {
        const RecordedRequest request = record(req, std::move(body), std::move(parts));
        const Reply reply = handlerFor(request)(request);
        if (reply.delayMs > 0 && !pause(reply.delayMs))
            return;
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            res.set_header(toStd(name), toStd(value));
        if (reply.streamed || !reply.chunks.isEmpty()) {
            res.set_chunked_content_provider(toStd(reply.contentType), [this, reply](std::size_t, httplib::DataSink& sink) {
                for (const auto& chunk : reply.chunks) {
                    if (chunk.pauseMs > 0 && !pause(chunk.pauseMs))
                        return false;
                    if (!chunk.bytes.isEmpty() && !sink.write(chunk.bytes.constData(), std::size_t(chunk.bytes.size())))
                        return false;
                }
                if (reply.dropMidStream)
                    return false; // ends the connection without the closing chunk
                sink.done();
                return true;
            });
        } else {
            res.set_content(toStd(reply.body), toStd(reply.contentType).c_str());
        }
    }
};

FakeHttpServer::FakeHttpServer()
    : m_state(std::make_shared<State>())
{
    State* state = m_state.get();
    auto& server = state->server;
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    server.set_keep_alive_max_count(100000);
    server.set_keep_alive_timeout(60);

    auto plain = [state](const httplib::Request& req, httplib::Response& res) { state->handle(req, res, {}, {}); };
    auto withBody = [state](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        QByteArray body;
        QList<FormPart> parts;
        if (req.is_multipart_form_data()) {
            reader(
                [&parts](const httplib::MultipartFormData& part) {
                    parts.append({QString::fromStdString(part.name), QString::fromStdString(part.filename),
                                  toBytes(part.content_type), {}});
                    return true;
                },
                [&parts](const char* data, std::size_t length) {
                    parts.last().content.append(data, qsizetype(length));
                    return true;
                });
        } else {
            reader([&body](const char* data, std::size_t length) {
                body.append(data, qsizetype(length));
                return true;
            });
        }
        state->handle(req, res, std::move(body), std::move(parts));
    };
    const std::string any = ".*";
    server.Get(any, plain);
    server.Options(any, plain);
    server.Post(any, withBody);
    server.Put(any, withBody);
    server.Patch(any, withBody);
    server.Delete(any, withBody);
    server.Post(any, plain);
    server.Put(any, plain);
    server.Patch(any, plain);
    server.Delete(any, plain);

    state->port = server.bind_to_any_port("127.0.0.1");
    state->thread = std::thread([state] { state->server.listen_after_bind(); });
    // stop() is only heard once the accept loop runs.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHttpServer::~FakeHttpServer()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    m_state->server.stop();
    shutdownAcceptedSockets(m_state->port);
    m_state->thread.join();
}

int FakeHttpServer::port() const
{
    return m_state->port;
}

QUrl FakeHttpServer::url(const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_state->port).arg(pathAndQuery), QUrl::StrictMode);
}

void FakeHttpServer::on(const QByteArray& method, const QString& path, Reply reply)
{
    on(method, path, [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void FakeHttpServer::on(const QByteArray& method, const QString& path, Handler handler)
{
    std::lock_guard lock(m_state->mutex);
    m_state->rules.push_back({method, path, std::move(handler)});
}

QList<RecordedRequest> FakeHttpServer::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

int FakeHttpServer::requestCount() const
{
    std::lock_guard lock(m_state->mutex);
    return int(m_state->requests.size());
}

bool FakeHttpServer::waitForRequests(int count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_state->mutex);
    return m_state->changed.wait_for(lock, limit, [&] { return m_state->requests.size() >= count; });
}

int FakeHttpServer::connectionCount() const
{
    std::lock_guard lock(m_state->mutex);
    return int(m_state->connections.size());
}

void FakeHttpServer::clearRecords()
{
    std::lock_guard lock(m_state->mutex);
    m_state->requests.clear();
    m_state->connections.clear();
}

} // namespace tovik::fakes
