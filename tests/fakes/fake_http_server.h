#pragma once

// A local HTTP server for tests, on 127.0.0.1 with a port the system picks.
//
//   fakes::FakeHttpServer server;
//   server.on("POST", u"/v1/listen"_s, fakes::Reply::json(R"({"ok":true})", 200));
//   server.on("GET", u"/events"_s, fakes::Reply::events({
//       {fakes::sseEvent("{\"a\":1}", "delta")},
//       {fakes::sseEvent("[DONE]"), 50},          // sent after a 50 ms pause
//   }));
//   server.on("*", u"/poll"_s, [](const fakes::RecordedRequest& r) { return fakes::Reply::text("…"); });
//   ... request server.url(u"/v1/listen?model=x"_s) ...
//   server.waitForRequests(1);
//   auto r = server.requests().front();   // method, path, raw target, query, headers, body, form parts
//   server.connectionCount();             // distinct TCP connections the requests came on
//
// Rules: the most recently added rule whose method ("*" for any) and path (exact, without the
// query) match answers; with no rule the answer is 404 "no route". Handlers run on the
// server's worker threads, several at once. A streamed reply (chunks) is sent with chunked
// transfer encoding, each chunk after its pause; `dropMidStream` then closes the connection
// without ending the body, as a lost connection would. Any status and any bytes can be sent.
// Connections are kept alive, so a client that reuses one is seen doing so.
// Multipart/form-data bodies are parsed into `parts` (their raw body is not kept).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace tovik::fakes {

using Header = std::pair<QByteArray, QByteArray>;

// The value of the first header with that name (any letter case), or an empty array.
QByteArray headerValue(const QList<Header>& headers, QByteArrayView name);

struct FormPart {
    QString name;
    QString filename; // empty for a text field
    QByteArray contentType;
    QByteArray content;

    bool operator==(const FormPart&) const = default;
};

struct RecordedRequest {
    QByteArray method;
    QString path;      // percent-decoded, without the query
    QByteArray target; // the request target exactly as sent (path and query, still encoded)
    QUrlQuery query;   // parsed from the target; read values with QUrl::FullyDecoded
    QList<Header> headers;
    QByteArray body;
    QList<FormPart> parts; // the parts of a multipart/form-data body, in order
    int connection = 0;    // 1 for the first connection the server saw, 2 for the next...

    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
};

// One piece of a streamed body, sent after a pause.
struct Chunk {
    QByteArray bytes;
    int pauseMs = 0;
};

// The bytes of one server-sent event: an "event:" line when a name is given, one "data:"
// line and the empty line that ends the event.
QByteArray sseEvent(const QByteArray& data, const QByteArray& event = {});

struct Reply {
    int status = 200;
    QByteArray contentType = "application/json";
    QList<Header> headers;
    QByteArray body;
    QList<Chunk> chunks;        // when not empty (or streamed is set) the body is streamed instead
    bool streamed = false;      // stream even with no chunks
    bool dropMidStream = false; // after the chunks, drop the connection instead of ending the body
    int delayMs = 0;            // wait before answering (cut short when the server stops)

    static Reply json(QByteArray body, int status = 200);
    static Reply text(QByteArray body, int status = 200);
    static Reply bytes(QByteArray body, int status = 200, QByteArray contentType = "application/octet-stream");
    static Reply events(QList<Chunk> chunks, int status = 200);
};

class FakeHttpServer {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>" followed by pathAndQuery, taken as already encoded.
    QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const;

    void on(const QByteArray& method, const QString& path, Reply reply);
    void on(const QByteArray& method, const QString& path, Handler handler);

    QList<RecordedRequest> requests() const;
    int requestCount() const;
    // Waits in real time until at least `count` requests were recorded.
    bool waitForRequests(int count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    int connectionCount() const;
    // Forgets the recorded requests and connections; the rules stay.
    void clearRecords();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tovik::fakes
