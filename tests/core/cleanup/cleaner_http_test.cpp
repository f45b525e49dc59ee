#include "core/cleanup/cleaner.h"
#include "core/cleanup/cleanup_registry.h"
#include "core/concurrency/virtual_clock.h"

#include "model_server.h"

#include <atomic>

using namespace Qt::StringLiterals;

namespace tovik {
namespace {

using fakes::Reply;
using Path = Cleaner::Path;

Cleaner::Input said(const QString& text)
{
    Cleaner::Input input;
    input.transcript.text = text;
    input.cap = 1.5;
    return input;
}

// The cleaner over the OpenAI provider and the local server, with its timers on a virtual
// clock: the server's delays are real, the hedge and the deadline are not.
class CleanerOverHttpTest : public test::ModelServerTest {
protected:
    void SetUp() override
    {
        test::ModelServerTest::SetUp();
        cleaner = std::make_shared<Cleaner>(Providers::cleanup(u"openai/gpt-6-luna+fast"_s));
    }

    // The n-th request (from 1) answers after delays[n-1] real milliseconds.
    void answerAfter(QList<int> delays)
    {
        server.on("POST", u"/v1/responses"_s, [this, delays](const fakes::RecordedRequest&) {
            const int n = ++served;
            Reply reply = Reply::events(fakes::openAIAnswer({u"Answer "_s + QString::number(n)}, {100, 80, 3}));
            reply.delayMs = delays.value(n - 1, 0);
            return reply;
        });
    }

    // One answered request first, as the pipeline warms the connection when listening
    // starts: the HTTP client then knows the server's HTTP version and opens a second
    // connection for the hedge at once instead of waiting to share the first.
    void warmUp()
    {
        Providers::cleanup(u"openai/gpt-6-luna+fast"_s)->clean(u"s"_s, u"u"_s, 128);
        server.clearRecords();
    }

    Task<Cleaner::Result> startClean(const QString& text)
    {
        auto task = Task<Cleaner::Result>::run([cleaner = cleaner, input = said(text)] { return cleaner->clean(input); });
        EXPECT_TRUE(clock.waitForTimers(2));
        return task;
    }

    VirtualClock clock;
    ScopedClock scoped{clock};
    std::shared_ptr<Cleaner> cleaner;
    std::atomic<int> served{0};
};

TEST_F(CleanerOverHttpTest, AQuickAnswerIsUsedWithoutAHedge)
{
    answerAfter({0});
    auto task = startClean(u"so the plan for today is simple"_s);
    ASSERT_TRUE(test::waitUntil([&] { return task.isDone(); }));
    const auto result = task.await();
    EXPECT_EQ(result.path, Path::llm);
    EXPECT_EQ(result.text, u"Answer 1"_s);
    EXPECT_EQ(result.llm->outputTokens, 3);
    EXPECT_FALSE(result.hedged);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(CleanerOverHttpTest, ASlowFirstAnswerIsOvertakenByTheIdenticalHedge)
{
    answerAfter({0, 5000, 0});
    warmUp();
    auto task = startClean(u"so the plan for today is simple"_s);
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(0.69);
    EXPECT_EQ(server.requestCount(), 1);
    clock.advance(0.01);
    ASSERT_TRUE(server.waitForRequests(2));
    const auto result = task.await();
    EXPECT_EQ(result.path, Path::llm);
    EXPECT_EQ(result.text, u"Answer 3"_s);
    EXPECT_TRUE(result.hedged);
    const auto requests = server.requests();
    EXPECT_EQ(requests[0].body, requests[1].body);
    EXPECT_EQ(requests[0].header("Authorization"), requests[1].header("Authorization"));
}

TEST_F(CleanerOverHttpTest, TheHedgeLeavesAtItsTimeWhileTheFirstRequestHangsSilent)
{
    // No warm-up: the first request is the connection's first, and its server says nothing.
    answerAfter({5000, 0});
    auto task = startClean(u"so the plan for today is simple"_s);
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(0.7);
    ASSERT_TRUE(server.waitForRequests(2, std::chrono::seconds(3))) << "the hedge waited for the first connection";
    const auto result = task.await();
    EXPECT_EQ(result.text, u"Answer 2"_s);
    EXPECT_TRUE(result.hedged);
    EXPECT_EQ(server.connectionCount(), 2);
}

TEST_F(CleanerOverHttpTest, AtTheCapLocalRulesAnswer)
{
    answerAfter({0, 5000, 5000});
    warmUp();
    auto task = startClean(u"um so the plan for today is simple."_s);
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(0.7);
    ASSERT_TRUE(server.waitForRequests(2));
    clock.advance(0.8);
    const auto result = task.await();
    EXPECT_EQ(result.path, Path::capped);
    EXPECT_EQ(result.text, u"So the plan for today is simple."_s);
    EXPECT_EQ(result.error, u"LLM not back within the 1.5s cap"_s);
    EXPECT_DOUBLE_EQ(result.seconds, 1.5);
}

TEST_F(CleanerOverHttpTest, TheFastPathTheLevelNoneAndSnippetsSendNothing)
{
    answerAfter({0});
    auto none = said(u"keep every um word"_s);
    none.style = DictationStyle::Choice{std::nullopt, DictationStyle::Cleanup::none};
    EXPECT_EQ(cleaner->clean(said(u"thanks"_s)).path, Path::fastPath);
    EXPECT_EQ(cleaner->clean(none).path, Path::fastPath);
    cleaner->speculate(none);
    EXPECT_EQ(Cleaner::Result::snippet(u"Kind regards, Ana"_s).path, Path::snippet);
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace
} // namespace tovik
