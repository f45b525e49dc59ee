#include "core/cleanup/cleanup_error.h"
#include "core/cleanup/cleanup_prompt.h"
#include "core/cleanup/cleanup_registry.h"
#include "core/cleanup/openai_cleanup.h"
#include "core/cleanup/write_prompt.h"
#include "core/command/command_prompt.h"
#include "core/net/net_error.h"
#include "core/net/stt_error.h"

#include "model_server.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tovik {
namespace {

using fakes::Chunk;
using fakes::Reply;

QJsonObject bodyOf(const fakes::RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

Chunk data(const QByteArray& line)
{
    return {fakes::sseEvent(line)};
}

class OpenAICleanupTest : public test::ModelServerTest {
protected:
    CleanupOutput ask(const QList<Chunk>& events, const QString& modelId = u"openai/gpt-6-luna+fast"_s)
    {
        server.on("POST", u"/v1/responses"_s, Reply::events(events));
        return Providers::cleanup(modelId)->clean(u"system"_s, u"user"_s, 128);
    }
};

TEST_F(OpenAICleanupTest, WithoutAKeyNothingIsSent)
{
    test::EnvGuard noKey("OPENAI_API_KEY", std::nullopt);
    try {
        Providers::cleanup(u"openai/gpt-4.1-mini"_s)->clean(u"s"_s, u"u"_s, 128);
        FAIL() << "expected the missing key";
    } catch (const STTError& error) {
        EXPECT_EQ(error.description(), u"Missing API key for OpenAI"_s);
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(OpenAICleanupTest, TheRequestCarriesTheModelTierEffortAndCacheKey)
{
    ask(fakes::openAIAnswer({u"ok"_s}), u"openai/gpt-6-luna+fast"_s);
    ask(fakes::openAIAnswer({u"ok"_s}), u"openai/gpt-4.1-mini"_s);
    ASSERT_EQ(server.requestCount(), 2);
    const auto luna = server.requests()[0];
    EXPECT_EQ(luna.method, "POST");
    EXPECT_EQ(luna.path, u"/v1/responses"_s);
    EXPECT_EQ(luna.header("Authorization"), "Bearer " + test::openAIKey);
    EXPECT_EQ(luna.header("Content-Type"), "application/json");
    EXPECT_EQ(bodyOf(luna), (QJsonObject{
                                {u"model"_s, u"gpt-6-luna"_s},
                                {u"instructions"_s, u"system"_s},
                                {u"input"_s, u"user"_s},
                                {u"stream"_s, true},
                                {u"store"_s, false},
                                {u"max_output_tokens"_s, 128},
                                {u"prompt_cache_key"_s, u"tovik-cleanup-v1.3"_s},
                                {u"reasoning"_s, QJsonObject{{u"effort"_s, u"none"_s}}},
                                {u"service_tier"_s, u"fast"_s},
                            }));
    const QJsonObject mini = bodyOf(server.requests()[1]);
    EXPECT_EQ(mini.value(u"model"_s), u"gpt-4.1-mini"_s);
    EXPECT_FALSE(mini.contains(u"reasoning"_s));
    EXPECT_FALSE(mini.contains(u"service_tier"_s));
}

TEST(OpenAICleanupKeys, PromptCacheKeyByPromptFamily)
{
    EXPECT_EQ(OpenAICleanup::promptCacheKey(WritePrompt::system()), u"tovik-write-w1.5"_s);
    EXPECT_EQ(OpenAICleanup::promptCacheKey(CommandPrompt::system()), u"tovik-command-c1.4"_s);
    QString changed = WritePrompt::system();
    changed[10] = u'X';
    EXPECT_EQ(OpenAICleanup::promptCacheKey(changed), u"tovik-cleanup-v1.3"_s);
    EXPECT_EQ(OpenAICleanup::promptCacheKey(CleanupPrompt::system()), u"tovik-cleanup-v1.3"_s);
}

TEST_F(OpenAICleanupTest, DeltasMakeTheTextWithTokenCountsAndTimes)
{
    const auto out = ask(fakes::openAIAnswer({u"Hello"_s, u" world"_s, u"\n"_s}, {812, 768, 5}));
    EXPECT_EQ(out.text, u"Hello world"_s);
    EXPECT_EQ(out.provider, u"openai"_s);
    EXPECT_EQ(out.model, u"gpt-6-luna"_s);
    EXPECT_EQ(out.inputTokens, 812);
    EXPECT_EQ(out.cachedInputTokens, 768);
    EXPECT_EQ(out.outputTokens, 5);
    EXPECT_FALSE(out.incomplete);
    ASSERT_TRUE(out.firstToken.has_value());
    EXPECT_GE(out.total, *out.firstToken);
}

TEST_F(OpenAICleanupTest, StreamsThatEndInAnAnswer)
{
    struct Row {
        const char* name;
        QList<Chunk> events;
        QString text;
        bool incomplete;
        std::optional<qint64> input;
        std::optional<qint64> output;
    };
    const Row rows[] = {
        {"cut off at the output limit", fakes::openAIAnswer({u"Partial"_s, u" answer"_s}, {10, 0, 128}, true),
         u"Partial answer"_s, true, 10, 128},
        {"done and noise between deltas",
         {fakes::openAIDelta(u"Two"_s), data("[DONE]"), data("not json"), data("[1,2]"), data(R"({"delta":"x"})"),
          fakes::openAIDelta(u" parts"_s)},
         u"Two parts"_s, false, std::nullopt, std::nullopt},
        {"completion without a response keeps the counts",
         {fakes::openAIDelta(u"Kept"_s), fakes::openAIAnswer({}, {7, 1, 2}).last(),
          data(R"({"type":"response.completed"})")},
         u"Kept"_s, false, 7, 2},
        {"usage without output tokens",
         {fakes::openAIDelta(u"Some"_s),
          data(R"({"type":"response.completed","response":{"usage":{"input_tokens":9,"output_tokens":"many"}}})")},
         u"Some"_s, false, 9, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto out = ask(row.events);
        EXPECT_EQ(out.text, row.text);
        EXPECT_EQ(out.incomplete, row.incomplete);
        EXPECT_EQ(out.inputTokens, row.input);
        EXPECT_EQ(out.outputTokens, row.output);
    }
}

TEST_F(OpenAICleanupTest, StreamsThatEndInAnError)
{
    struct Row {
        const char* name;
        QList<Chunk> events;
        CleanupError error;
    };
    const QByteArray bare = R"({"type":"error","code":"overloaded"})";
    const Row rows[] = {
        {"blank deltas", {fakes::openAIDelta(u"  "_s), fakes::openAIDelta(u"\n"_s)}, CleanupError::empty()},
        {"no events", {}, CleanupError::empty()},
        {"refusal after text",
         {fakes::openAIDelta(u"Sure"_s), data(R"({"type":"response.refusal.delta","delta":"I can't help"})")},
         CleanupError::refused(u"I can't help"_s)},
        {"refusal done", {data(R"({"type":"response.refusal.done","refusal":"No."})")}, CleanupError::refused(u"No."_s)},
        {"failed response",
         {data(R"({"type":"response.failed","response":{"error":{"message":"server overloaded"}}})")},
         CleanupError::badResponse(u"server overloaded"_s)},
        {"error message", {data(R"({"type":"error","error":{"message":"bad key"}})")}, CleanupError::badResponse(u"bad key"_s)},
        {"error without a message", {data(bare)}, CleanupError::badResponse(QString::fromUtf8(bare))},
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
    EXPECT_EQ(CleanupError::refused(u"x"_s).description(), u"Model refused: x"_s);
}

TEST_F(OpenAICleanupTest, AFailingStatusCarriesTheStartOfItsBody)
{
    QByteArray page;
    for (int i = 0; i < 200; ++i)
        page += "line " + QByteArray::number(i) + " of a very long error page, repeated until it is long\n";
    server.on("POST", u"/v1/responses"_s, Reply::text(page, 503));
    try {
        Providers::cleanup(u"openai/gpt-4.1-nano"_s)->clean(u"s"_s, u"u"_s, 128);
        FAIL() << "expected an HTTP error";
    } catch (const STTError& error) {
        EXPECT_EQ(error.kind(), STTError::Kind::http);
        EXPECT_EQ(error.status(), 503);
        EXPECT_GT(error.text().size(), 2000);
        EXPECT_LT(error.text().size(), 2100);
        EXPECT_TRUE(page.startsWith(error.text().toUtf8()));
    }
}

TEST_F(OpenAICleanupTest, AConnectionLostMidAnswerIsAnErrorNotAnAnswer)
{
    Reply reply = Reply::events({fakes::openAIDelta(u"Half an"_s)});
    reply.dropMidStream = true;
    server.on("POST", u"/v1/responses"_s, reply);
    EXPECT_THROW(Providers::cleanup(u"openai/gpt-4.1-nano"_s)->clean(u"s"_s, u"u"_s, 128), NetError);
}

} // namespace
} // namespace tovik
