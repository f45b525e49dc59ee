#include "core/net/multipart.h"
#include "core/net/net.h"
#include "core/net/net_error.h"
#include "core/net/network_route.h"
#include "core/net/stt_error.h"
#include "fakes/fake_http_server.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

using namespace tovik;
using namespace Qt::StringLiterals;

namespace {

HttpRequest get(const QUrl& url)
{
    HttpRequest request;
    request.url = url;
    return request;
}

// The error a task failed with, as type E; fails the test when it is another.
template <class E, class T>
E failureOf(const Task<T>& task)
{
    try {
        task.await();
    } catch (const E& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "unexpected error: " << other.what();
        throw;
    }
    ADD_FAILURE() << "the task succeeded";
    throw std::logic_error("no error");
}

// A loopback port nobody listens on.
int closedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace

TEST(NetData, SendsTheRequestWithTheUserAgentAndReturnsBodyAndResponse)
{
    fakes::FakeHttpServer server;
    auto reply = fakes::Reply::json(R"({"ok":true})", 201);
    reply.headers.append(fakes::Header{"X-Request-Id", "abc"});
    server.on("POST", u"/v1/listen"_s, reply);

    HttpRequest request = get(server.url(u"/v1/listen?model=nova-3&keyterm=a%20b"_s));
    request.method = "POST";
    request.setHeader("Authorization", "Token secret");
    request.setHeader("Content-Type", "audio/wav");
    request.body = QByteArray("RIFF\0\x01", 6);
    const NetReply result = Net::data(request).await();

    EXPECT_EQ(result.body, R"({"ok":true})");
    EXPECT_EQ(result.response.status, 201);
    EXPECT_EQ(result.response.header("x-request-id"), "abc");
    EXPECT_EQ(result.response.url, request.url);

    const auto recorded = server.requests().front();
    EXPECT_EQ(recorded.method, "POST");
    EXPECT_EQ(recorded.target, "/v1/listen?model=nova-3&keyterm=a%20b");
    EXPECT_EQ(recorded.header("authorization"), "Token secret");
    EXPECT_EQ(recorded.body, QByteArray("RIFF\0\x01", 6));
    EXPECT_EQ(recorded.header("user-agent"), Net::userAgent().toUtf8());
    EXPECT_EQ(Net::userAgent(), u"Tovik/"_s + QStringLiteral(TOVIK_VERSION) + u" (Linux)"_s);
}

TEST(NetData, StatusOutside2xxFailsWithTheStatusAndTheWholeBody)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        bool succeeds;
        QString errorText; // STTError::text(): the whole body, or empty when not UTF-8
    };
    const QByteArray longBody(1000, 'x');
    const Case cases[] = {
        {"no content", 204, {}, true, {}},
        {"multiple choices", 300, "pick one", false, u"pick one"_s},
        {"unauthorized", 401, R"({"err":"bad key"})", false, uR"({"err":"bad key"})"_s},
        {"not UTF-8", 400, QByteArray("\xff\xfe\x00", 3), false, {}},
        {"long body kept whole", 500, longBody, false, QString::fromUtf8(longBody)},
    };
    fakes::FakeHttpServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", u"/status"_s, fakes::Reply::bytes(c.body, c.status));
        auto task = Net::data(get(server.url(u"/status"_s)));
        if (c.succeeds) {
            EXPECT_EQ(task.await().response.status, c.status);
            EXPECT_TRUE(task.await().body.isEmpty());
            continue;
        }
        const auto error = failureOf<STTError>(task);
        EXPECT_EQ(error.kind(), STTError::Kind::http);
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.text(), c.errorText);
        EXPECT_EQ(error.description(), u"HTTP %1: "_s.arg(c.status) + c.errorText.left(300));
    }
}

TEST(NetData, RefusesWhatIsNotHttpsOrLoopbackHttp)
{
    const auto notHttp = failureOf<STTError>(Net::data(get(QUrl(u"file:///etc/hostname"_s))));
    EXPECT_EQ(notHttp.description(), u"Protocol error: No HTTP response"_s);

    // Refused before any connection is tried: nothing leaves the machine.
    const auto clear = failureOf<RefusedURLError>(Net::data(get(QUrl(u"http://example.com/v1"_s))));
    EXPECT_TRUE(clear.description().contains(u"example.com"_s));
}

TEST(NetData, FollowsRedirectsOnlyToAllowedURLs)
{
    fakes::FakeHttpServer server;
    auto toLocal = fakes::Reply::text("", 302);
    toLocal.headers.append(fakes::Header{"Location", server.url(u"/there"_s).toEncoded()});
    server.on("GET", u"/here"_s, toLocal);
    server.on("GET", u"/there"_s, fakes::Reply::text("arrived"));
    auto toClear = fakes::Reply::text("", 302);
    toClear.headers.append(fakes::Header{"Location", "http://example.com/stolen"});
    server.on("GET", u"/away"_s, toClear);

    const NetReply followed = Net::data(get(server.url(u"/here"_s))).await();
    EXPECT_EQ(followed.body, "arrived");
    EXPECT_EQ(followed.response.url, server.url(u"/there"_s));
    failureOf<RefusedURLError>(Net::data(get(server.url(u"/away"_s))));
}

TEST(NetData, TransferFailuresComeAsNetErrors)
{
    const QUrl nobody(u"http://127.0.0.1:%1/"_s.arg(closedPort()));
    const auto refused = failureOf<NetError>(Net::data(get(nobody)));
    EXPECT_FALSE(refused.description().isEmpty());

    fakes::FakeHttpServer server;
    auto dropping = fakes::Reply::events({{"partial"}});
    dropping.dropMidStream = true;
    server.on("GET", u"/cut"_s, dropping);
    failureOf<NetError>(Net::data(get(server.url(u"/cut"_s))));
}

TEST(NetData, CancellingAbortsTheTransfer)
{
    fakes::FakeHttpServer server;
    auto slow = fakes::Reply::text("late");
    slow.delayMs = 30000;
    server.on("GET", u"/slow"_s, slow);
    QElapsedTimer timer;
    timer.start();

    auto direct = Net::data(get(server.url(u"/slow"_s)));
    ASSERT_TRUE(server.waitForRequests(1));
    direct.cancel();
    failureOf<Cancelled>(direct);

    // Cancelling the task that waits for the request reaches the transfer too.
    auto outer = Task<QByteArray>::run([url = server.url(u"/slow"_s)] { return Net::data(get(url)).await().body; });
    ASSERT_TRUE(server.waitForRequests(2));
    outer.cancel();
    failureOf<Cancelled>(outer);
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST(NetMultipart, LaysOutPartsExactly)
{
    Net::Multipart form;
    const QString boundary = form.boundary();
    ASSERT_TRUE(boundary.startsWith(u"tovik-"_s));
    EXPECT_EQ(boundary.size(), 6 + 36);
    EXPECT_EQ(boundary, boundary.toUpper().replace(u"TOVIK-"_s, u"tovik-"_s));
    EXPECT_NE(Net::Multipart().boundary(), boundary);
    EXPECT_EQ(form.contentType(), "multipart/form-data; boundary=" + boundary.toUtf8());

    const QByteArray b = boundary.toUtf8();
    EXPECT_EQ(form.finalized(), "--" + b + "--\r\n");

    const QByteArray audio("RI\r\nFF\0", 7);
    form.field(u"model"_s, u"whisper-1"_s);
    form.file(u"file"_s, u"audio.wav"_s, u"audio/wav"_s, audio);
    const QByteArray expectedBody = "--" + b + "\r\nContent-Disposition: form-data; name=\"model\"\r\n\r\nwhisper-1\r\n"
        + "--" + b + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"audio.wav\"\r\n"
        + "Content-Type: audio/wav\r\n\r\n" + audio + "\r\n";
    EXPECT_EQ(form.body(), expectedBody);
    EXPECT_EQ(form.finalized(), expectedBody + "--" + b + "--\r\n");
    EXPECT_EQ(form.finalized(), form.finalized());
    EXPECT_EQ(form.body(), expectedBody);

    fakes::FakeHttpServer server;
    server.on("POST", u"/upload"_s, fakes::Reply::json("{}"));
    HttpRequest request = get(server.url(u"/upload"_s));
    request.method = "POST";
    request.setHeader("Content-Type", form.contentType());
    request.body = form.finalized();
    Net::data(request).await();
    const QList<fakes::FormPart> parts{{u"model"_s, {}, {}, "whisper-1"}, {u"file"_s, u"audio.wav"_s, "audio/wav", audio}};
    EXPECT_EQ(server.requests().front().parts, parts);
}

TEST(NetUrlPolicy, PlainTextOnlyToLoopback)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://api.deepgram.com/v1/listen", true},
        {"wss://api.deepgram.com/v1/listen", true},
        {"http://127.0.0.1:8080/x", true},
        {"ws://127.0.0.1:8080/x", true},
        {"http://127.9.8.7/", true},
        {"http://localhost:1/", true},
        {"http://LOCALHOST/", true},
        {"ws://[::1]:9/", true},
        {"http://[::ffff:127.0.0.1]/", true},
        {"http://example.com/", false},
        {"ws://10.0.0.1/", false},
        {"http://[::2]/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://localhost.example.com/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"https:///nohost", false},
    };
    for (const auto& [url, allowed] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(Net::isAllowedURL(QUrl(QString::fromUtf8(url))), allowed);
    }
}

TEST(NetData, AtMostSixConnectionsPerHost)
{
    fakes::FakeHttpServer server;
    auto slow = fakes::Reply::text("done");
    slow.delayMs = 200;
    server.on("GET", u"/slow"_s, slow);

    std::vector<Task<NetReply>> tasks;
    for (int i = 0; i < 9; ++i)
        tasks.push_back(Net::data(get(server.url(u"/slow?n=%1"_s.arg(i)))));
    for (const auto& task : tasks)
        EXPECT_EQ(task.await().body, "done");
    EXPECT_EQ(server.requestCount(), 9);
    EXPECT_LE(server.connectionCount(), 6); // the others waited for a free connection
}

TEST(NetUrlPolicy, RedirectsOnlyWithinTheOrigin)
{
    const struct {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"https://api.example.com/v1/a", "https://api.example.com/v1/b?x=1", true},
        {"https://api.example.com/v1", "https://API.example.com:443/v2", true},
        {"https://api.example.com/v1", "http://api.example.com/v1", false},
        {"https://api.example.com/v1", "https://evil.example.net/v1", false},
        {"https://api.example.com/v1", "https://api.example.com:8443/v1", false},
        {"https://127.0.0.1:8443/v1", "http://127.0.0.1:8443/v1", false},
        {"http://127.0.0.1:5000/a", "http://127.0.0.1:5000/b", true},
        {"http://127.0.0.1:5000/a", "http://127.0.0.1:5001/a", false},
        {"http://127.0.0.1:5000/a", "http://localhost:5000/a", false},
        {"http://127.0.0.1:5000/a", "https://127.0.0.1:5000/a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(Net::isAllowedRedirect(QUrl(QString::fromUtf8(c.from)), QUrl(QString::fromUtf8(c.to))), c.allowed);
    }
}

TEST(NetData, ARedirectToAnotherOriginIsRefusedBeforeAnythingIsSent)
{
    fakes::FakeHttpServer other;
    other.on("*", u"/stolen"_s, fakes::Reply::text("got it"));
    fakes::FakeHttpServer server;
    auto away = fakes::Reply::text("", 307);
    away.headers.append(fakes::Header{"Location", other.url(u"/stolen"_s).toEncoded()});
    server.on("POST", u"/v1/speech"_s, away);

    HttpRequest request = get(server.url(u"/v1/speech"_s));
    request.method = "POST";
    request.setHeader("xi-api-key", "secret-key");
    request.body = "the dictated words";
    const auto refused = failureOf<RefusedURLError>(Net::data(request));
    EXPECT_TRUE(refused.description().contains(u"another origin"_s)) << refused.description().toStdString();
    EXPECT_EQ(other.requestCount(), 0);
}

TEST(NetData, BodiesAreCappedAsTheyAreDecoded)
{
    const qint64 cap = HttpRequest::defaultMaxBodyBytes;
    fakes::FakeHttpServer server;
    server.on("GET", u"/big"_s, fakes::Reply::bytes(QByteArray(cap + 1, 'x')));
    server.on("GET", u"/fits"_s, fakes::Reply::bytes(QByteArray(cap, 'x')));
    // A few kilobytes on the wire that inflate to twice the cap.
    auto bomb = fakes::Reply::bytes(qCompress(QByteArray(2 * cap, '\0'), 9).mid(4));
    bomb.headers.append(fakes::Header{"Content-Encoding", "deflate"});
    server.on("GET", u"/bomb"_s, bomb);
    ASSERT_LT(bomb.body.size(), 100 * 1024);

    EXPECT_EQ(Net::data(get(server.url(u"/fits"_s))).await().body.size(), cap);
    for (const QString& path : {u"/big"_s, u"/bomb"_s}) {
        SCOPED_TRACE(path.toStdString());
        const auto error = failureOf<NetError>(Net::data(get(server.url(path))));
        EXPECT_TRUE(error.description().contains(u"larger than"_s)) << error.description().toStdString();
    }
    HttpRequest small = get(server.url(u"/fits"_s));
    small.maxBodyBytes = 1000;
    failureOf<NetError>(Net::data(small));
}

TEST(NetData, ATricklingServerCannotHoldARequestPastItsDeadline)
{
    fakes::FakeHttpServer server;
    QList<fakes::Chunk> trickle;
    for (int i = 0; i < 100; ++i)
        trickle.append({"x", 300}); // a byte every 0.3 s: never idle long enough to time out
    server.on("GET", u"/trickle"_s, fakes::Reply::events(trickle));
    HttpRequest request = get(server.url(u"/trickle"_s));
    request.timeout = 1;
    QElapsedTimer timer;
    timer.start();
    failureOf<NetError>(Net::data(request));
    EXPECT_LT(timer.elapsed(), 15000) << "the trickle lasts 30 s";
}

TEST(NetRoute, ADefaultRouteOffThisComputer)
{
    const QByteArray header4 = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const QByteArray default4 = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    const QByteArray subnet4 = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    const QByteArray down4 = "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    const QByteArray zeros(32, '0');
    const QByteArray default6 = zeros + " 00 " + zeros + " 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003 eth0\n";
    // The kernel lists an unreachable default on loopback when there is none.
    const QByteArray loopback6 = zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00200200 lo\n";
    const QByteArray host6 = "fd000000000000000000000000000002 80 " + zeros + " 00 " + zeros
        + " 00000000 00000003 00000000 80200001 eth0\n";
    struct Case {
        const char* name;
        QByteArray ipv4;
        QByteArray ipv6;
        bool routed;
    };
    const Case cases[] = {
        {"IPv4 default", header4 + subnet4 + default4, loopback6, true},
        {"IPv6 default only", header4, host6 + default6, true},
        {"a local subnet only", header4 + subnet4, host6 + loopback6, false},
        {"a default route that is down", header4 + down4, loopback6, false},
        {"empty tables", header4, {}, false},
        {"lines cut short", "eth0\t00000000\n", zeros + " 00\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Net::hasRouteOut(c.ipv4, c.ipv6), c.routed);
    }
}
