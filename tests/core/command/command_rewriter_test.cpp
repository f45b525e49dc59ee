#include "core/cleanup/cleanup_error.h"
#include "core/cleanup/cleanup_registry.h"
#include "core/command/command_prompt.h"
#include "core/command/command_rewriter.h"
#include "core/concurrency/virtual_clock.h"

#include "../cleanup/model_server.h"
#include "../cleanup/scripted_provider.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tovik {
namespace {

using Kind = CleanupError::Kind;

class CommandRewriterTest : public testing::Test {
protected:
    // Starts a rewrite (or a write, with no selection) in a task and waits for its model call.
    Task<CommandRewriter::Result> start(const QString& instruction, std::optional<QString> selection,
                                        CommandExtras extras = {})
    {
        const int before = provider->callCount();
        auto task = Task<CommandRewriter::Result>::run([this, instruction, selection, extras] {
            return selection ? rewriter.rewrite(instruction, *selection, std::nullopt, {}, extras)
                             : rewriter.write(instruction, std::nullopt, {}, extras);
        });
        EXPECT_TRUE(provider->waitForCalls(before + 1));
        return task;
    }

    CommandRewriter::Result reply(const QString& instruction, std::optional<QString> selection, const QString& text,
                                  bool incomplete = false, CommandExtras extras = {})
    {
        auto task = start(instruction, selection, extras);
        CleanupOutput out = test::ScriptedProvider::output(text);
        out.incomplete = incomplete;
        provider->call(provider->callCount() - 1).answer.resume(out);
        return task.await();
    }

    static std::optional<Kind> failure(const std::function<void()>& body)
    {
        try {
            body();
        } catch (const CleanupError& error) {
            return error.kind();
        }
        return std::nullopt;
    }

    VirtualClock clock;
    ScopedClock scoped{clock};
    std::shared_ptr<test::ScriptedProvider> provider = std::make_shared<test::ScriptedProvider>();
    CommandRewriter rewriter{provider};
};

TEST_F(CommandRewriterTest, ReplacementsKeepTheSelectionsWhiteSpace)
{
    const auto fenced = reply(u"shorter"_s, u"  Hello there \n"_s, u"```\nHello\n```"_s);
    EXPECT_EQ(fenced.replacement, u"  Hello \n"_s);
    EXPECT_FALSE(fenced.after || fenced.unchanged);
    EXPECT_TRUE(provider->call(0).user.contains(u"<selection>Hello there</selection>"_s));
    EXPECT_EQ(provider->call(0).system, CommandPrompt::system());
    EXPECT_EQ(provider->call(0).maxOutputTokens, 1000);
    EXPECT_TRUE(reply(u"fix"_s, u"Same"_s, u"Same"_s).unchanged);
}

TEST_F(CommandRewriterTest, AdditionsAndFollowUps)
{
    const auto added = reply(u"summarize"_s, u"Long text"_s, u"<after/>First <after/> Second."_s, true);
    EXPECT_TRUE(added.after);
    EXPECT_EQ(added.replacement, u"Second."_s);
    CommandExtras followUp;
    followUp.previous = u"summarize"_s;
    const auto replaced = reply(u"shorter"_s, u" Sum \n"_s, u"<after/>Short"_s, false, followUp);
    EXPECT_FALSE(replaced.after);
    EXPECT_EQ(replaced.replacement, u" Short \n"_s);
}

TEST_F(CommandRewriterTest, RepliesThatCannotBePlaced)
{
    EXPECT_EQ(failure([&] { reply(u"x"_s, u"sel"_s, u"<after/>"_s); }), Kind::empty);
    EXPECT_EQ(failure([&] { reply(u"x"_s, u"sel"_s, u"<after/>"_s, true); }), Kind::cutOff);
    EXPECT_EQ(failure([&] { reply(u"x"_s, u"sel"_s, u"half a sent"_s, true); }), Kind::cutOff);
    EXPECT_EQ(failure([&] { reply(u"x"_s, u"sel"_s, u"```\n```"_s); }), Kind::empty);
    EXPECT_EQ(failure([&] { reply(u"write it"_s, std::nullopt, u"Sure. <needs-selection/>"_s); }), Kind::needsSelection);
    const auto written = reply(u"write a greeting"_s, std::nullopt, u"Hello all."_s);
    EXPECT_EQ(written.replacement, u"Hello all."_s);
    EXPECT_EQ(provider->call(provider->callCount() - 1).maxOutputTokens, 1500);
}

TEST_F(CommandRewriterTest, SizeLimitsAreCheckedBeforeSending)
{
    const QString limit(CommandPrompt::maxSelectionCharacters, u'a');
    EXPECT_EQ(reply(u"x"_s, u"  "_s + limit + u"\n"_s, u"ok"_s).replacement, u"  ok\n"_s);
    EXPECT_EQ(failure([&] { rewriter.rewrite(u"x"_s, limit + u"a"_s, std::nullopt, {}, {}); }), Kind::tooLong);
    CommandExtras big;
    big.screen = QString(CommandPrompt::maxInputCharacters, u'b');
    EXPECT_EQ(failure([&] { rewriter.write(u"x"_s, std::nullopt, {}, big); }), Kind::tooLong);
    EXPECT_EQ(provider->callCount(), 1);
}

TEST_F(CommandRewriterTest, TheTimeOutCancelsTheRequest)
{
    auto task = start(u"shorter"_s, u"text"_s);
    ASSERT_TRUE(clock.waitForTimers(1));
    clock.advance(19.9);
    EXPECT_FALSE(task.isDone());
    clock.advance(0.1);
    try {
        task.await();
        FAIL() << "expected the time-out";
    } catch (const CleanupError& error) {
        EXPECT_EQ(error.description(), u"Bad response: Command took longer than 20 s"_s);
    }
    EXPECT_TRUE(provider->call(0).token.isCancelled());
}

TEST_F(CommandRewriterTest, AFailureEndsTheWaitAtOnceAndTheCallerCanCancel)
{
    auto failing = start(u"shorter"_s, u"text"_s);
    ASSERT_TRUE(clock.waitForTimers(1));
    clock.advance(2);
    provider->fail(0, CleanupError::refused(u"no"_s));
    EXPECT_EQ(failure([&] { failing.await(); }), Kind::refused);

    auto cancelled = start(u"shorter"_s, u"text"_s);
    cancelled.cancel();
    EXPECT_THROW(cancelled.await(), Cancelled);
    EXPECT_TRUE(provider->call(1).token.isCancelled());
}

// The real OpenAI provider against the local model server: a request past the limit is
// stopped in the network layer, so the command ends at 20 seconds and not when the server
// would have answered.
class CommandRewriterNetworkTest : public test::ModelServerTest {};

TEST_F(CommandRewriterNetworkTest, ALateAnswerIsAbandonedOnTheWire)
{
    VirtualClock clock;
    ScopedClock scoped{clock};
    fakes::Reply late = fakes::Reply::events(fakes::openAIAnswer({u"late"_s}));
    late.delayMs = 60000;
    server.on("POST", u"/v1/responses"_s, late);
    const CommandRewriter rewriter(Providers::cleanup(u"openai/gpt-4.1-mini"_s));
    QElapsedTimer elapsed;
    elapsed.start();
    auto task = Task<CommandRewriter::Result>::run([&] { return rewriter.rewrite(u"x"_s, u"y"_s, std::nullopt, {}, {}); });
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(clock.waitForTimers(1));
    clock.advance(20);
    EXPECT_THROW(task.await(), CleanupError);
    EXPECT_LT(elapsed.elapsed(), 30000);
}

} // namespace
} // namespace tovik
