#include "core/net/net.h"
#include "core/net/net_error.h"
#include "core/net/sse_parser.h"
#include "core/net/stt_error.h"
#include "fakes/fake_http_server.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace Qt::StringLiterals;

namespace {

SseEvent named(const QString& name, const QString& data)
{
    return {name, data};
}

SseEvent plain(const QString& data)
{
    return {std::nullopt, data};
}

// Runs a body through the line reader and the parser, in one piece or byte by byte.
QList<SseEvent> parse(const QByteArray& body, bool byteByByte)
{
    LineReader lines;
    SseParser parser;
    QList<SseEvent> events;
    const auto take = [&](const QByteArray& line) {
        if (auto event = parser.line(QString::fromUtf8(line)))
            events.append(*event);
        return true;
    };
    if (byteByByte) {
        for (qsizetype i = 0; i < body.size(); ++i)
            lines.feed(body.mid(i, 1), take);
    } else {
        lines.feed(body, take);
    }
    if (auto last = lines.finish())
        take(*last);
    return events;
}

// Reads a stream to its end; the error it ended with, if any, goes to `error`.
QList<SseEvent> drain(SseStream& stream, std::exception_ptr* error = nullptr)
{
    QList<SseEvent> events;
    try {
        while (auto event = stream.next())
            events.append(*event);
    } catch (...) {
        if (!error)
            throw;
        *error = std::current_exception();
    }
    return events;
}

HttpRequest get(const QUrl& url)
{
    HttpRequest request;
    request.url = url;
    return request;
}

template <class E>
E rethrownAs(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const E& expected) {
        return expected;
    }
}

} // namespace

TEST(SseParser, ReadsEventsLineByLine)
{
    struct Case {
        const char* name;
        QByteArray body;
        QList<SseEvent> events;
    };
    const Case cases[] = {
        {"named event with blanks", "event: delta\ndata: {\"a\":1}\n\n", {named(u"delta"_s, u"{\"a\":1}"_s)}},
        {"no blank after the colon", "data:x\n", {plain(u"x"_s)}},
        {"empty data", "data:\n", {plain({})}},
        {"the name covers one data line", "event: a\ndata: 1\ndata: 2\n", {named(u"a"_s, u"1"_s), plain(u"2"_s)}},
        {"a name alone yields nothing", "event: a\n\n", {}},
        {"leading blank, capital, trailing blanks", " data: x\nData: y\ndata: z \t\n", {plain(u"z"_s)}},
        {"an empty line keeps the name", "event: a\n\ndata: 1\n", {named(u"a"_s, u"1"_s)}},
        {"comments, ids and retries are ignored", ": ping\nid: 3\nretry: 10\ndata: [DONE]\n", {plain(u"[DONE]"_s)}},
        {"CR, LF and CR LF end lines", "event: a\r\ndata: 1\rdata: 2\n", {named(u"a"_s, u"1"_s), plain(u"2"_s)}},
        {"a last line without a line end", "data: tail", {plain(u"tail"_s)}},
        {"other blanks are trimmed", "event:\u3000x\ndata:\u00a0y\n", {named(u"x"_s, u"y"_s)}},
    };
    for (const auto& c : cases) {
        for (const bool byteByByte : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byteByByte ? " (byte by byte)" : ""));
            EXPECT_EQ(parse(c.body, byteByByte), c.events);
        }
    }
}

TEST(NetSse, StreamsEventsAsTheyArriveAndEndsWithTheBody)
{
    fakes::FakeHttpServer server;
    server.on("POST", u"/v1/responses"_s,
              fakes::Reply::events({
                  {"event: delta\r"},
                  {"\ndata: {\"text\":\"Hel\"}\r\n\r\n", 20},
                  {fakes::sseEvent(R"({"text":"lo"})", "delta"), 20},
                  {fakes::sseEvent("[DONE]")},
              }));
    HttpRequest request = get(server.url(u"/v1/responses"_s));
    request.method = "POST";
    request.body = R"({"stream":true})";
    SseStream stream = Net::sse(request);

    const QList<SseEvent> expected{named(u"delta"_s, uR"({"text":"Hel"})"_s), named(u"delta"_s, uR"({"text":"lo"})"_s),
                                   plain(u"[DONE]"_s)};
    EXPECT_EQ(drain(stream), expected);
    EXPECT_EQ(server.requests().front().body, R"({"stream":true})");
}

TEST(NetSse, ALostConnectionEndsTheStreamWithAnErrorAfterTheEvents)
{
    fakes::FakeHttpServer server;
    auto reply = fakes::Reply::events({{fakes::sseEvent("1")}, {fakes::sseEvent("2"), 20}});
    reply.dropMidStream = true;
    server.on("GET", u"/events"_s, reply);
    SseStream stream = Net::sse(get(server.url(u"/events"_s)));

    std::exception_ptr error;
    EXPECT_EQ(drain(stream, &error), (QList<SseEvent>{plain(u"1"_s), plain(u"2"_s)}));
    ASSERT_TRUE(error);
    rethrownAs<NetError>(error);
}

TEST(NetSse, ErrorStatusCarriesTheFirstLinesOfTheBody)
{
    fakes::FakeHttpServer server;
    server.on("GET", u"/short"_s, fakes::Reply::text("overloaded", 500));
    QByteArray many;
    for (int i = 0; i < 100; ++i)
        many += QByteArray(49, char('a' + i % 26)) + '\n'; // 50 characters a line
    server.on("GET", u"/long"_s, fakes::Reply::text(many, 429));

    std::exception_ptr error;
    SseStream shortStream = Net::sse(get(server.url(u"/short"_s)), [](const HttpResponse&) {
        ADD_FAILURE() << "check called for an error status";
    });
    EXPECT_TRUE(drain(shortStream, &error).isEmpty());
    const auto shortError = rethrownAs<STTError>(error);
    EXPECT_EQ(shortError.status(), 500);
    EXPECT_EQ(shortError.text(), u"overloaded\n"_s);

    SseStream longStream = Net::sse(get(server.url(u"/long"_s)));
    drain(longStream, &error);
    const auto longError = rethrownAs<STTError>(error);
    EXPECT_EQ(longError.status(), 429);
    // 40 lines make 2000 characters; the 41st takes the text past the limit and is the last.
    EXPECT_EQ(longError.text(), QString::fromUtf8(many.left(41 * 50)));
}

TEST(NetSse, AFailingCheckEndsTheStreamWithItsOwnErrorBeforeAnyEvent)
{
    fakes::FakeHttpServer server;
    server.on("GET", u"/events"_s, fakes::Reply::events({{fakes::sseEvent("1")}}));
    HttpResponse seen;
    SseStream stream = Net::sse(get(server.url(u"/events"_s)), [&seen](const HttpResponse& response) {
        seen = response;
        throw STTError::protocolError(u"not an event stream"_s);
    });

    std::exception_ptr error;
    EXPECT_TRUE(drain(stream, &error).isEmpty());
    EXPECT_EQ(rethrownAs<STTError>(error).description(), u"Protocol error: not an event stream"_s);
    EXPECT_EQ(seen.status, 200);
    EXPECT_EQ(seen.header("content-type"), "text/event-stream");
}

TEST(NetSse, RefusedAndCancelledStreams)
{
    SseStream clear = Net::sse(get(QUrl(u"http://example.com/events"_s)));
    std::exception_ptr error;
    drain(clear, &error);
    rethrownAs<RefusedURLError>(error);

    fakes::FakeHttpServer server;
    server.on("GET", u"/events"_s, fakes::Reply::events({{fakes::sseEvent("1")}, {fakes::sseEvent("2"), 30000}}));
    SseStream stream = Net::sse(get(server.url(u"/events"_s)));
    EXPECT_EQ(stream.next(), plain(u"1"_s));

    // A task waiting for the next event is told when it is cancelled.
    auto reader = Task<std::optional<SseEvent>>::run([&stream] { return stream.next(); });
    reader.cancel();
    EXPECT_THROW(reader.await(), Cancelled);

    stream.cancel();
    EXPECT_EQ(stream.next(), std::nullopt);
}

TEST(NetSse, ALineWithoutEndIsCutOffAtTheLimit)
{
    LineReader small(8);
    int lines = 0;
    const auto count = [&](const QByteArray&) {
        ++lines;
        return true;
    };
    EXPECT_TRUE(small.feed("12345678\n", count));
    EXPECT_FALSE(small.feed("123456789", count));
    EXPECT_TRUE(small.overflowed());
    EXPECT_EQ(lines, 1);

    fakes::FakeHttpServer server;
    QList<fakes::Chunk> endless{{fakes::sseEvent("first")}};
    const QByteArray piece(256 * 1024, 'a');
    endless.append({"data: " + piece});
    for (int i = 0; i < 8; ++i)
        endless.append({piece});
    server.on("GET", u"/endless"_s, fakes::Reply::events(endless));
    SseStream stream = Net::sse(get(server.url(u"/endless"_s)));
    std::exception_ptr error;
    const auto events = drain(stream, &error);
    EXPECT_EQ(events, QList<SseEvent>{plain(u"first"_s)});
    ASSERT_TRUE(error);
    EXPECT_TRUE(rethrownAs<NetError>(error).description().contains(u"longer than"_s));
}
