#include "core/concurrency/virtual_clock.h"
#include "core/net/net.h"
#include "core/net/net_probe.h"
#include "core/net/warmup.h"
#include "core/net/stt_error.h"
#include "fakes/fake_http_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace Qt::StringLiterals;

namespace {

HttpRequest get(const QUrl& url)
{
    HttpRequest request;
    request.url = url;
    return request;
}

NetReply fetchWith(const std::shared_ptr<NetProbe>& probe, const QUrl& url)
{
    return NetProbe::current.withValue(probe, [&] { return Net::data(get(url)).await(); });
}

int headRequests(const fakes::FakeHttpServer& server)
{
    int count = 0;
    for (const auto& request : server.requests())
        count += request.method == "HEAD" ? 1 : 0;
    return count;
}

} // namespace

TEST(NetProbe, RecordsNewAndReusedConnectionsOfBoundRequestsOnly)
{
    fakes::FakeHttpServer server;
    server.on("GET", u"/a"_s, fakes::Reply::text("a"));
    VirtualClock clock(5000);
    ScopedClock scoped(clock);

    auto probe = std::make_shared<NetProbe>();
    fetchWith(probe, server.url(u"/a"_s));
    clock.advance(1);
    fetchWith(probe, server.url(u"/a"_s));
    Net::data(get(server.url(u"/a"_s))).await(); // no probe bound: recorded nowhere
    EXPECT_EQ(server.connectionCount(), 1);

    const auto requests = probe->requests();
    ASSERT_EQ(requests.size(), 2);
    const auto& opened = requests[0];
    EXPECT_EQ(opened.host, u"127.0.0.1"_s);
    EXPECT_EQ(opened.fetchStart, 5000);
    EXPECT_FALSE(opened.reused);
    ASSERT_TRUE(opened.connect.has_value());
    EXPECT_GT(*opened.connect, 0);
    ASSERT_TRUE(opened.firstByte.has_value());
    EXPECT_GE(*opened.firstByte, opened.fetchStart);
    ASSERT_TRUE(opened.requestSent.has_value());
    EXPECT_LE(*opened.requestSent, *opened.firstByte);

    const auto& reused = requests[1];
    EXPECT_EQ(reused.fetchStart, 5001);
    EXPECT_TRUE(reused.reused);
    EXPECT_EQ(reused.connect, std::nullopt);
    EXPECT_EQ(probe->first(), opened);
}

TEST(NetProbe, TheBindingReachesTasksStartedInsideIt)
{
    fakes::FakeHttpServer server;
    auto probe = std::make_shared<NetProbe>();
    auto child = NetProbe::current.withValue(probe, [&] {
        return Task<void>::run([url = server.url()] { Net::data(get(url)).await(); });
    });
    EXPECT_EQ(NetProbe::delegate(), nullptr);
    EXPECT_THROW(child.await(), STTError); // 404, still measured
    EXPECT_EQ(probe->requests().size(), 1);
}

TEST(NetProbe, FirstIsTheEarliestStartWhateverTheArrivalOrder)
{
    auto probe = std::make_shared<NetProbe>();
    EXPECT_EQ(probe->first(), std::nullopt);
    const NetProbe::Delegate delegate(probe);
    delegate.didFinishCollecting({u"late.example"_s, 20.0, 1, 0.25, 0.3, 0.5});
    delegate.didFinishCollecting({u"early.example"_s, 10.0, 0, 0.0, 0.01, 0.2});
    delegate.didFinishCollecting({u"tie.example"_s, 10.0, 0, 0.0, 0, 0});

    const auto first = probe->first();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->host, u"early.example"_s);
    EXPECT_TRUE(first->reused);
    EXPECT_EQ(first->connect, std::nullopt);
    EXPECT_DOUBLE_EQ(first->requestSent.value_or(0), 10.01);
    EXPECT_DOUBLE_EQ(first->firstByte.value_or(0), 10.2);

    const auto late = probe->requests().front();
    EXPECT_FALSE(late.reused);
    EXPECT_EQ(late.connect, 0.25);
    EXPECT_EQ(probe->requests().back().firstByte, std::nullopt); // not reported
}

TEST(Warmup, IsDueWithoutALastStartAfterTheIntervalOrWhenTheClockWentBack)
{
    struct Case {
        const char* name;
        std::optional<double> last;
        double now;
        bool due;
    };
    const Case cases[] = {
        {"never warmed", std::nullopt, 100, true},
        {"19.9 seconds later", 100, 119.9, false},
        {"20 seconds later", 100, 120, true},
        {"at once", 100, 100, false},
        {"clock earlier than the last start", 100, 99, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Warmup::due(c.last, c.now, Warmup::minInterval), c.due);
    }
}

TEST(Warmup, WarmsEachHostOnceWithinTheInterval)
{
    fakes::FakeHttpServer server;
    VirtualClock clock;
    ScopedClock scoped(clock);
    Warmup::reset();

    // Each started warm-up is waited for: its reply reads this test's clock.
    const auto first = Warmup::warm({server.url(u"/v1/chat?x=1"_s), server.url(u"/v1/other"_s), QUrl(u"file:///no/host"_s)});
    ASSERT_EQ(first.size(), 1);
    first.front().await();
    const auto head = server.requests().front();
    EXPECT_EQ(head.method, "HEAD");
    EXPECT_EQ(head.target, "/v1/chat?x=1");
    EXPECT_EQ(head.header("user-agent"), Net::userAgent().toUtf8());
    EXPECT_TRUE(Warmup::lastDuration(u"127.0.0.1"_s).has_value());

    clock.advance(19.9);
    EXPECT_TRUE(Warmup::warm({server.url()}).isEmpty());
    clock.advance(0.1);
    const auto second = Warmup::warm({server.url()});
    ASSERT_EQ(second.size(), 1);
    second.front().await();

    Warmup::reset();
    EXPECT_TRUE(Warmup::lastDuration(u"127.0.0.1"_s).has_value()); // durations survive a reset
    const auto third = Warmup::warm({server.url()});
    ASSERT_EQ(third.size(), 1);
    third.front().await();
    EXPECT_EQ(headRequests(server), 3);
}

TEST(Warmup, TheRequestAfterAWarmupReusesItsConnection)
{
    fakes::FakeHttpServer server;
    server.on("POST", u"/v1/chat"_s, fakes::Reply::json("{}"));
    const QUrl url(u"http://localhost:%1/v1/chat"_s.arg(server.port()));
    Warmup::reset(); // a run before this one (a repetition) warmed it too

    const auto warming = Warmup::warm({url});
    ASSERT_EQ(warming.size(), 1);
    warming.front().await();
    auto probe = std::make_shared<NetProbe>();
    HttpRequest request = get(url);
    request.method = "POST";
    request.body = "{}";
    NetProbe::current.withValue(probe, [&] { Net::data(request).await(); });

    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.connectionCount(), 1);
    ASSERT_EQ(probe->requests().size(), 1);
    EXPECT_TRUE(probe->requests().front().reused);
}
