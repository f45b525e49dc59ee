// Checks the fake servers themselves with plain clients, so that a fault in a fake does not
// pass for a fault in the code under test.
#include "fakes/fake_http_server.h"
#include "fakes/fake_websocket_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <curl/curl.h>
#include <gtest/gtest.h>

using namespace tovik;
using namespace Qt::StringLiterals;

namespace {

struct CurlResult {
    CURLcode code = CURLE_OK;
    long status = 0;
    QByteArray body;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// One blocking request on `handle` (reused between calls, so its connection is kept).
CurlResult fetch(CURL* handle, const QUrl& url, const QByteArray& postBody = {}, curl_slist* headers = nullptr)
{
    CurlResult result;
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(handle, CURLOPT_URL, address.constData());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    if (!postBody.isNull()) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, postBody.constData());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, long(postBody.size()));
    } else {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }
    result.code = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
    return result;
}

} // namespace

TEST(FakeHttpServer, RecordsRequestsAndCountsConnections)
{
    fakes::FakeHttpServer server;
    server.on("POST", u"/v1/items"_s, fakes::Reply::bytes(QByteArray("\xff\x00\x01", 3), 418));

    CURL* handle = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "X-Key: secret");
    const auto posted = fetch(handle, server.url(u"/v1/items?a=1&b=%20x"_s), "hello", headers);
    EXPECT_EQ(posted.status, 418);
    EXPECT_EQ(posted.body, QByteArray("\xff\x00\x01", 3));
    const auto missing = fetch(handle, server.url(u"/nothing"_s));
    EXPECT_EQ(missing.status, 404);
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);

    ASSERT_EQ(server.requestCount(), 2);
    const auto first = server.requests().front();
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, u"/v1/items"_s);
    EXPECT_EQ(first.target, "/v1/items?a=1&b=%20x");
    EXPECT_EQ(first.query.queryItemValue(u"b"_s, QUrl::FullyDecoded), u" x"_s);
    EXPECT_EQ(first.header("x-key"), "secret");
    EXPECT_EQ(first.body, "hello");
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(server.requests().back().connection, 1);

    CURL* other = curl_easy_init();
    fetch(other, server.url());
    curl_easy_cleanup(other);
    EXPECT_EQ(server.connectionCount(), 2);
}

TEST(FakeHttpServer, ParsesMultipartBodies)
{
    fakes::FakeHttpServer server;
    const QByteArray body = "--XyZ\r\nContent-Disposition: form-data; name=\"model\"\r\n\r\nnova\r\n"
                            "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.wav\"\r\n"
                            "Content-Type: audio/wav\r\n\r\nRI\r\nFF\r\n--XyZ--\r\n";
    CURL* handle = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: multipart/form-data; boundary=XyZ");
    fetch(handle, server.url(u"/upload"_s), body, headers);
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);

    ASSERT_EQ(server.requestCount(), 1);
    const QList<fakes::FormPart> expected{{u"model"_s, {}, {}, "nova"}, {u"file"_s, u"a.wav"_s, "audio/wav", "RI\r\nFF"}};
    EXPECT_EQ(server.requests().front().parts, expected);
}

TEST(FakeHttpServer, StreamsChunksAndDropsMidStream)
{
    fakes::FakeHttpServer server;
    server.on("GET", u"/whole"_s, fakes::Reply::events({{fakes::sseEvent("1", "a")}, {fakes::sseEvent("2"), 20}}));
    auto dropping = fakes::Reply::events({{fakes::sseEvent("1")}});
    dropping.dropMidStream = true;
    server.on("GET", u"/dropped"_s, dropping);

    CURL* handle = curl_easy_init();
    const auto whole = fetch(handle, server.url(u"/whole"_s));
    EXPECT_EQ(whole.code, CURLE_OK);
    EXPECT_EQ(whole.body, "event: a\ndata: 1\n\ndata: 2\n\n");
    const auto dropped = fetch(handle, server.url(u"/dropped"_s));
    EXPECT_NE(dropped.code, CURLE_OK);
    EXPECT_EQ(dropped.body, "data: 1\n\n");
    curl_easy_cleanup(handle);
}

TEST(FakeWebSocketServer, RecordsHandshakeAndFramesAndRefuses)
{
    namespace asio = boost::asio;
    namespace beast = boost::beast;
    namespace websocket = beast::websocket;

    fakes::FakeWebSocketServer server;
    server.onOpen([](fakes::WsPeer& peer) { peer.sendText("hello"); });
    server.onFrame([](fakes::WsPeer& peer, const fakes::WsFrame& frame) {
        if (frame.kind == fakes::WsFrame::Binary)
            peer.close(4000, "done");
    });

    asio::io_context io;
    websocket::stream<beast::tcp_stream> ws(io);
    beast::get_lowest_layer(ws).connect({asio::ip::make_address("127.0.0.1"), std::uint16_t(server.port())});
    ws.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
        request.set("Authorization", "Token k");
    }));
    ws.handshake("127.0.0.1", "/listen?x=%2F1");
    beast::flat_buffer buffer;
    ws.read(buffer);
    EXPECT_EQ(beast::buffers_to_string(buffer.data()), "hello");
    ws.text(true);
    ws.write(asio::buffer(std::string("one")));
    ws.binary(true);
    ws.write(asio::buffer(std::string("\x01\x02", 2)));
    beast::error_code error;
    buffer.clear();
    ws.read(buffer, error);
    EXPECT_EQ(error, websocket::error::closed);
    EXPECT_EQ(ws.reason().code, 4000);
    EXPECT_EQ(std::string(ws.reason().reason.data(), ws.reason().reason.size()), "done");

    ASSERT_TRUE(server.waitForEnd(1));
    const auto handshake = server.handshakes().front();
    EXPECT_EQ(handshake.path, u"/listen"_s);
    EXPECT_EQ(handshake.query.queryItemValue(u"x"_s, QUrl::FullyDecoded), u"/1"_s);
    EXPECT_EQ(handshake.header("authorization"), "Token k");
    const auto frames = server.frames();
    ASSERT_EQ(frames.size(), 3);
    EXPECT_TRUE(frames[0].sameAs(fakes::WsFrame::text("one")));
    EXPECT_TRUE(frames[1].sameAs(fakes::WsFrame::binary(QByteArray("\x01\x02", 2))));
    EXPECT_EQ(frames[2].kind, fakes::WsFrame::Close);
    EXPECT_EQ(frames[2].closeCode, 4000);

    server.refuseHandshakes(401, R"({"err":"bad key"})");
    websocket::stream<beast::tcp_stream> refused(io);
    beast::get_lowest_layer(refused).connect({asio::ip::make_address("127.0.0.1"), std::uint16_t(server.port())});
    websocket::response_type response;
    refused.handshake(response, "127.0.0.1", "/", error);
    EXPECT_TRUE(error);
    EXPECT_TRUE(server.waitForEnd(2));
    EXPECT_EQ(server.handshakes().size(), 2);
}
