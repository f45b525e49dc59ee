#include "core/cleanup/cleanup_error.h"
#include "core/cleanup/cleanup_prompt.h"
#include "core/cleanup/cleanup_registry.h"
#include "core/cleanup/routed_cleanup.h"
#include "core/cleanup/server_cleanup.h"
#include "core/command/command_prompt.h"
#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "core/providers/server_session.h"
#include "core/net/stt_error.h"

#include "model_server.h"

#include <QFile>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tovik {
namespace {

using fakes::Reply;
using Mode = ServerCleanup::Mode;

const QString pass = u"cleanup-pass-0123456789"_s;

void signInFor(double seconds)
{
    ServerSession::set(ServerCredentials{u"sk-hosted"_s, pass, Clock::current().now().addMSecs(qint64(seconds * 1000))});
}

QString workedExample()
{
    return QStringList{
        u"<style>casual chat (app: Slack)</style>"_s, u"<position>start</position>"_s,
        u"<dictionary>Kestrel, OKR</dictionary>"_s,
        u"<transcript>um so send the report tomorrow [pause 1.1s] okay.</transcript>"_s,
    }.join(u'\n');
}

class ServerCleanupTest : public test::ModelServerTest {
protected:
    void TearDown() override
    {
        ServerSession::set(std::nullopt);
        test::ModelServerTest::TearDown();
    }

    QJsonObject lastBody() const { return QJsonDocument::fromJson(server.requests().last().body).object(); }
};

TEST_F(ServerCleanupTest, Identity)
{
    const ServerCleanup write(Mode::write);
    EXPECT_EQ(write.id(), u"tovik/write"_s);
    EXPECT_EQ(write.provider(), u"tovik"_s);
    EXPECT_EQ(write.model(), u"gpt-6-luna"_s);
    EXPECT_EQ(write.warmURL(), server.url(u"/functions/v1/cleanup"_s));
    for (Mode mode : {Mode::cleanup, Mode::command, Mode::write})
        EXPECT_EQ(ServerCleanup::modeFromRaw(ServerCleanup::rawValue(mode)), mode);
    EXPECT_EQ(ServerCleanup::modeFromRaw(u"Cleanup"_s), std::nullopt);
}

TEST_F(ServerCleanupTest, ACleanupRequestSendsTheMessageAndItsSpokenWordsOnly)
{
    signInFor(3600);
    server.on("POST", u"/functions/v1/cleanup"_s, Reply::events(fakes::openAIAnswer({u"Send the report tomorrow, okay."_s})));
    const auto out = ServerCleanup(Mode::cleanup).clean(CleanupPrompt::system(), workedExample(), 128);
    EXPECT_EQ(out.text, u"Send the report tomorrow, okay."_s);
    EXPECT_EQ(out.provider, u"tovik"_s);
    EXPECT_EQ(out.model, u"gpt-6-luna"_s);

    const auto request = server.requests().last();
    EXPECT_EQ(request.header("Authorization"), "Bearer " + pass.toUtf8());
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(lastBody(), (QJsonObject{{u"input"_s, workedExample()}, {u"max_output_tokens"_s, 128}, {u"words"_s, 7}}));
    EXPECT_FALSE(request.body.contains("text-cleanup stage"));
}

TEST(ServerCleanupWords, SpokenWordsCountTheTranscriptAlone)
{
    EXPECT_EQ(ServerCleanup::spokenWords(u"<style>a b</style>\n<transcript>one [pause 2.0s] two\nthree</transcript>"_s), 3);
    EXPECT_EQ(ServerCleanup::spokenWords(u"no tags at  all"_s), 4);
    EXPECT_EQ(ServerCleanup::spokenWords(u"<style>a</style> <transcript>never closed"_s), 3);
}

TEST_F(ServerCleanupTest, ACommandModeAnswerMustComeFromItsOwnPrompt)
{
    signInFor(3600);
    const QString user = CommandPrompt::user(u"write a thank you note"_s, std::nullopt, std::nullopt, {}, CommandExtras::none());

    Reply wrong = Reply::events(fakes::openAIAnswer({u"Thanks!"_s}));
    wrong.headers.append(fakes::Header("x-prompt-version", "c1.4"));
    server.on("POST", u"/functions/v1/cleanup"_s, wrong);
    try {
        ServerCleanup(Mode::write).clean(u"ignored"_s, user, 1500);
        FAIL() << "expected the prompt check to fail";
    } catch (const CleanupError& error) {
        EXPECT_EQ(error, CleanupError::badResponse(u"Server ran prompt c1.4 for write"_s));
    }
    EXPECT_EQ(lastBody(), (QJsonObject{{u"input"_s, user}, {u"max_output_tokens"_s, 1500}, {u"words"_s, 5},
                                       {u"mode"_s, u"write"_s}}));

    server.on("POST", u"/functions/v1/cleanup"_s, Reply::events(fakes::openAIAnswer({u"Thanks!"_s})));
    EXPECT_EQ(ServerCleanup(Mode::write).clean(u"ignored"_s, user, 1500).text, u"Thanks!"_s);
    EXPECT_EQ(ServerCleanup(Mode::command).clean(u"ignored"_s, user, 1000).text, u"Thanks!"_s);
    EXPECT_EQ(lastBody().value(u"mode"_s), u"command"_s);
}

TEST_F(ServerCleanupTest, BackendErrorsReachTheCaller)
{
    signInFor(3600);
    server.on("POST", u"/functions/v1/cleanup"_s, Reply::json(R"({"error":"boom"})", 500));
    try {
        ServerCleanup(Mode::cleanup).clean({}, u"<transcript>hi</transcript>"_s, 128);
        FAIL() << "expected the HTTP error";
    } catch (const STTError& error) {
        EXPECT_EQ(error.status(), 500);
    }
}

TEST_F(ServerCleanupTest, RoutingFollowsTheCredentials)
{
    const RoutedCleanup routed(Providers::cleanup(u"openai/gpt-4.1-mini"_s), ServerCleanup(Mode::cleanup));
    const RoutedCleanup bare(nullptr, ServerCleanup(Mode::cleanup));
    server.on("POST", u"/v1/responses"_s, Reply::events(fakes::openAIAnswer({u"Own key"_s})));
    server.on("POST", u"/functions/v1/cleanup"_s, Reply::events(fakes::openAIAnswer({u"Hosted"_s})));

    signInFor(3600);
    EXPECT_EQ(routed.id(), u"tovik/cleanup"_s);
    EXPECT_EQ(routed.warmURL(), server.url(u"/functions/v1/cleanup"_s));
    EXPECT_EQ(routed.clean(u"s"_s, u"u"_s, 128).provider, u"tovik"_s);

    // Credentials that run out within a minute count as none.
    signInFor(30);
    try {
        ServerCleanup(Mode::cleanup).clean(u"s"_s, u"u"_s, 128);
        FAIL() << "expected not signed in";
    } catch (const CleanupError& error) {
        EXPECT_EQ(error.description(), u"Bad response: Not signed in"_s);
    }
    const int sent = server.requestCount();
    EXPECT_EQ(routed.id(), u"openai/gpt-4.1-mini"_s);
    EXPECT_EQ(routed.model(), u"gpt-4.1-mini"_s);
    EXPECT_EQ(routed.clean(u"s"_s, u"u"_s, 128).text, u"Own key"_s);
    EXPECT_EQ(server.requests().last().path, u"/v1/responses"_s);
    EXPECT_EQ(server.requestCount(), sent + 1);

    ServerSession::set(std::nullopt);
    EXPECT_EQ(bare.id(), u"none"_s);
    EXPECT_EQ(bare.provider(), u"none"_s);
    EXPECT_EQ(bare.warmURL(), std::nullopt);
    try {
        bare.clean(u"s"_s, u"u"_s, 128);
        FAIL() << "expected no provider";
    } catch (const CleanupError& error) {
        EXPECT_EQ(error, CleanupError::badResponse(u"No cleanup provider"_s));
    }
}

TEST_F(ServerCleanupTest, NeitherKeysNorThePassReachTheLog)
{
    signInFor(3600);
    server.on("POST", u"/functions/v1/cleanup"_s, Reply::text("denied", 401));
    server.on("POST", u"/v1/responses"_s, Reply::text("denied", 401));
    server.on("POST", u"/v1/messages"_s, Reply::text("denied", 401));
    const RoutedCleanup routed(Providers::cleanup(u"openai/gpt-4.1-mini"_s), ServerCleanup(Mode::cleanup));
    EXPECT_THROW(routed.clean(u"s"_s, u"u"_s, 128), STTError);
    ServerSession::set(std::nullopt);
    EXPECT_THROW(routed.clean(u"s"_s, u"u"_s, 128), STTError);
    EXPECT_THROW(Providers::cleanup(u"anthropic/claude-haiku-5-5"_s)->clean(u"s"_s, u"u"_s, 128), STTError);

    Log::flush();
    QFile log(Log::fileURL());
    const QByteArray written = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    EXPECT_FALSE(written.contains(test::openAIKey));
    EXPECT_FALSE(written.contains(test::anthropicKey));
    EXPECT_FALSE(written.contains(pass.toUtf8()));
}

} // namespace
} // namespace tovik
