#include "core/cleanup/anthropic_cleanup.h"
#include "core/cleanup/cleanup_error.h"
#include "core/cleanup/cleanup_registry.h"
#include "core/net/stt_error.h"

#include "model_server.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tovik {
namespace {

using fakes::Chunk;
using fakes::Reply;

Chunk data(const QByteArray& line)
{
    return {fakes::sseEvent(line)};
}

class AnthropicCleanupTest : public test::ModelServerTest {
protected:
    CleanupOutput ask(const QList<Chunk>& events)
    {
        server.on("POST", u"/v1/messages"_s, Reply::events(events));
        return Providers::cleanup(u"anthropic/claude-haiku-5-5"_s)->clean(u"system"_s, u"user"_s, 300);
    }
};

TEST_F(AnthropicCleanupTest, WithoutAKeyNothingIsSent)
{
    test::EnvGuard noKey("ANTHROPIC_API_KEY", std::nullopt);
    try {
        ask({});
        FAIL() << "expected the missing key";
    } catch (const STTError& error) {
        EXPECT_EQ(error.description(), u"Missing API key for Anthropic"_s);
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(AnthropicCleanupTest, TheRequestCachesTheSystemPromptAndSwitchesThinkingOff)
{
    const auto provider = Providers::cleanup(u"anthropic/claude-haiku-5-5"_s);
    EXPECT_EQ(provider->id(), u"anthropic/claude-haiku-5-5"_s);
    EXPECT_EQ(provider->model(), u"claude-haiku-5-5"_s);
    EXPECT_EQ(provider->warmURL(), server.url(u"/v1/messages"_s));

    ask(fakes::anthropicAnswer({u"ok"_s}));
    const auto request = server.requests().first();
    EXPECT_EQ(request.path, u"/v1/messages"_s);
    EXPECT_EQ(request.header("x-api-key"), test::anthropicKey);
    EXPECT_EQ(request.header("anthropic-version"), "2023-06-01");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_TRUE(request.header("Authorization").isEmpty());
    const QJsonObject expected{
        {u"model"_s, u"claude-haiku-5-5"_s},
        {u"max_tokens"_s, 300},
        {u"stream"_s, true},
        {u"thinking"_s, QJsonObject{{u"type"_s, u"disabled"_s}}},
        {u"system"_s, QJsonArray{QJsonObject{{u"type"_s, u"text"_s},
                                            {u"text"_s, u"system"_s},
                                            {u"cache_control"_s, QJsonObject{{u"type"_s, u"ephemeral"_s}}}}}},
        {u"messages"_s, QJsonArray{QJsonObject{{u"role"_s, u"user"_s}, {u"content"_s, u"user"_s}}}},
    };
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(), expected);
}

TEST_F(AnthropicCleanupTest, TextDeltasAndUsage)
{
    QList<Chunk> events = fakes::anthropicAnswer({u"Sure"_s, u" thing"_s}, {900, 850, 3});
    events.insert(2, data(R"({"type":"content_block_delta","delta":{"type":"input_json_delta","partial_json":"{}"}})"));
    events.insert(1, data(R"({"type":"ping"})"));
    const auto out = ask(events);
    EXPECT_EQ(out.text, u"Sure thing"_s);
    EXPECT_EQ(out.provider, u"anthropic"_s);
    EXPECT_EQ(out.inputTokens, 900);
    EXPECT_EQ(out.cachedInputTokens, 850);
    EXPECT_EQ(out.outputTokens, 3);
    EXPECT_FALSE(out.incomplete);
    EXPECT_TRUE(out.firstToken.has_value());

    EXPECT_TRUE(ask(fakes::anthropicAnswer({u"So far"_s}, {}, u"max_tokens"_s)).incomplete);
}

TEST_F(AnthropicCleanupTest, ANonTextDeltaSetsNoFirstTokenTime)
{
    const auto out = ask({data(R"({"type":"content_block_delta","delta":{"type":"thinking_delta","thinking":"hm"}})"),
                          fakes::anthropicDelta(u"text"_s, 30)});
    EXPECT_EQ(out.text, u"text"_s);
    // Timed from the text delta sent 30 ms later, not from the thinking delta.
    ASSERT_TRUE(out.firstToken.has_value());
    EXPECT_GE(*out.firstToken, 0.025);
}

TEST_F(AnthropicCleanupTest, RefusalErrorsAndSilence)
{
    struct Row {
        const char* name;
        QList<Chunk> events;
        CleanupError error;
    };
    const QByteArray bare = R"({"type":"error","error":{"type":"overloaded_error"}})";
    const Row rows[] = {
        {"refusal after text", fakes::anthropicAnswer({u"I will"_s}, {}, u"refusal"_s),
         CleanupError::refused(u"stop_reason=refusal"_s)},
        {"error with a message", {data(R"({"type":"error","error":{"message":"Overloaded"}})")},
         CleanupError::badResponse(u"Overloaded"_s)},
        {"error without one", {data(bare)}, CleanupError::badResponse(QString::fromUtf8(bare))},
        {"no text", {fakes::anthropicAnswer({}).first()}, CleanupError::empty()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            ask(row.events);
            ADD_FAILURE() << "expected " << row.error.description().toStdString();
        } catch (const CleanupError& error) {
            EXPECT_EQ(error, row.error);
        }
    }
    EXPECT_EQ(CleanupError::refused(u"stop_reason=refusal"_s).description(), u"Model refused: stop_reason=refusal"_s);
}

} // namespace
} // namespace tovik
