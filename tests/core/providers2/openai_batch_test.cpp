#include <gtest/gtest.h>

#include "core/audio/pcm.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/virtual_clock.h"
#include "core/providers/openai_transcribe_provider.h"
#include "core/providers/server_session.h"
#include "core/providers/speech_hosts.h"
#include "engine_test_support.h"
#include "fakes/fake_http_server.h"

using namespace tovik;
using namespace tovik::test;
using namespace Qt::StringLiterals;

namespace {

using Mode = OpenAITranscribeProvider::StreamingMode;

std::shared_ptr<const OpenAITranscribeProvider> engine(const QString& model)
{
    return std::make_shared<OpenAITranscribeProvider>(model, std::nullopt, OpenAITranscribeProvider::defaultStylePrompt,
                                                      6.0, 20.0, 0.2);
}

const STTOptions options{{u"kubectl"_s, u"Postgres"_s}, {u"en-US"_s, u"es"_s}, 16000};

QStringList partNames(const fakes::RecordedRequest& request)
{
    QStringList names;
    for (const auto& part : request.parts)
        names.append(part.name);
    return names;
}

class OpenAIBatchTest : public ::testing::Test {
protected:
    OpenAIBatchTest()
        : key("OPENAI_API_KEY", QByteArray(openAIKey))
        , host(SpeechHosts::openAIKey, server.url())
    {
        server.on("POST", u"/v1/audio/transcriptions"_s,
                  fakes::Reply::json(R"({"text":" Hello there. ","languages":[{"code":"en"}]})"));
    }

    fakes::FakeHttpServer server;
    EnvGuard key;
    HostGuard host;
};

} // namespace

TEST(OpenAIEngine, ModesIdsAndCapabilities)
{
    struct Case {
        const char* model;
        Mode mode;
        bool batch;
    };
    const Case cases[] = {
        {"gpt-transcribe", Mode::realtimeSession, true},
        {"gpt-live-transcribe", Mode::realtimeSession, false},
        {"gpt-realtime-whisper-2", Mode::realtimeSession, false},
        {"gpt-4o-transcribe", Mode::bufferedBatch, true},
        {"gpt-4o-mini-transcribe", Mode::bufferedBatch, true},
    };
    for (const auto& c : cases) {
        const auto e = engine(QString::fromLatin1(c.model));
        EXPECT_EQ(e->streamingMode(), c.mode) << c.model;
        EXPECT_EQ(e->supportsStreaming(), c.mode == Mode::realtimeSession) << c.model;
        EXPECT_EQ(e->supportsBatch(), c.batch) << c.model;
        EXPECT_EQ(e->warmURL().has_value(), c.mode == Mode::bufferedBatch) << c.model;
    }
    EXPECT_EQ(engine(u"gpt-4o-transcribe"_s)->id(), u"openai/gpt-4o-transcribe"_s);
    EXPECT_EQ(engine(u"gpt-4o-transcribe"_s)->displayName(), u"OpenAI gpt-4o-transcribe"_s);
    EXPECT_EQ(engine(u"gpt-4o-transcribe"_s)->warmURL(), QUrl(u"https://api.openai.com/v1/audio/transcriptions"_s));
}

TEST_F(OpenAIBatchTest, FormForALogprobModel)
{
    const QByteArray pcm = tone(8000);
    const Transcript transcript = transcribing(engine(u"gpt-4o-transcribe"_s), pcm, options).await();
    EXPECT_EQ(transcript.text, u"Hello there."_s);
    EXPECT_EQ(transcript.mode, STTMode::batch);
    EXPECT_EQ(transcript.model, u"gpt-4o-transcribe"_s);

    const auto request = server.requests().first();
    EXPECT_EQ(request.header("authorization"), QByteArray("Bearer ") + openAIKey);
    EXPECT_TRUE(request.header("content-type").startsWith("multipart/form-data; boundary=tovik-"));
    EXPECT_EQ(partNames(request), (QStringList{u"model"_s, u"response_format"_s, u"prompt"_s, u"include[]"_s, u"file"_s}));
    EXPECT_EQ(request.parts[0].content, QByteArray("gpt-4o-transcribe"));
    EXPECT_EQ(request.parts[1].content, QByteArray("json"));
    EXPECT_TRUE(request.parts[2].content.endsWith(" Terms: kubectl, Postgres."));
    EXPECT_EQ(request.parts[3].content, QByteArray("logprobs"));
    EXPECT_EQ(request.parts[4].filename, u"audio.wav"_s);
    EXPECT_EQ(request.parts[4].contentType, QByteArray("audio/wav"));
    EXPECT_EQ(request.parts[4].content, PCM::wav(pcm, 16000));
}

TEST_F(OpenAIBatchTest, FormForAKeywordModel)
{
    transcribing(engine(u"gpt-transcribe"_s), tone(8000), options).await();
    const auto request = server.requests().first();
    EXPECT_EQ(partNames(request), (QStringList{u"model"_s, u"response_format"_s, u"prompt"_s, u"keywords[]"_s,
                                               u"keywords[]"_s, u"languages[]"_s, u"languages[]"_s, u"file"_s}));
    EXPECT_EQ(request.parts[2].content, OpenAITranscribeProvider::defaultStylePrompt.toUtf8());
    EXPECT_EQ(request.parts[4].content, QByteArray("Postgres"));
    EXPECT_EQ(request.parts[5].content, QByteArray("en"));
}

TEST_F(OpenAIBatchTest, ShortAudioNoEndpointAndHttpErrors)
{
    EnvGuard noKey("OPENAI_API_KEY", std::nullopt);
    EXPECT_EQ(transcribing(engine(u"gpt-4o-transcribe"_s), tone(1600), options).await(),
              Transcript::empty(u"openai"_s, u"gpt-4o-transcribe"_s, STTMode::batch));
    const auto missing = errorOf(transcribing(engine(u"gpt-4o-transcribe"_s), tone(3200), options));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->description(), u"Missing API key for OpenAI"_s);

    const auto live = errorOf(transcribing(engine(u"gpt-live-transcribe"_s), tone(8000), options));
    ASSERT_TRUE(live);
    EXPECT_EQ(live->text(), u"gpt-live-transcribe has no file transcription endpoint; use openStream"_s);
    EXPECT_EQ(server.requestCount(), 0);

    EnvGuard withKey("OPENAI_API_KEY", QByteArray(openAIKey));
    server.on("POST", u"/v1/audio/transcriptions"_s, fakes::Reply::json(R"({"error":{"message":"bad key"}})", 401));
    const auto refused = errorOf(transcribing(engine(u"gpt-4o-transcribe"_s), tone(8000), options));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), STTError::Kind::http);
    EXPECT_EQ(refused->status(), 401);
    EXPECT_EQ(refused->text(), u"{\"error\":{\"message\":\"bad key\"}}"_s);
}

TEST_F(OpenAIBatchTest, TheBufferedStreamSendsEverythingAtTheEnd)
{
    auto stream = engine(u"gpt-4o-mini-transcribe"_s)->openStream(options);
    stream->send(tone(3200));
    stream->send(tone(3200));
    EXPECT_EQ(server.requestCount(), 0);
    const Transcript transcript = finishing(stream).await();
    EXPECT_EQ(transcript.text, u"Hello there."_s);
    EXPECT_EQ(transcript.mode, STTMode::batch);
    EXPECT_EQ(server.requests().first().parts.last().content.size(), 44 + 6400);
    stream->send(tone(3200)); // ignored
    const auto twice = errorOf(finishing(stream));
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->text(), u"finish() called twice"_s);
    const auto timing = stream->finishTiming();
    EXPECT_FALSE(timing.ready);
    EXPECT_TRUE(timing.sent && timing.firstByte);
}

TEST_F(OpenAIBatchTest, TheBufferedStreamEmptyCancelledAndKeyRules)
{
    auto empty = engine(u"gpt-4o-transcribe"_s)->openStream(options);
    EXPECT_EQ(finishing(empty).await(), Transcript::empty(u"openai"_s, u"gpt-4o-transcribe"_s, STTMode::batch));

    auto cancelled = engine(u"gpt-4o-transcribe"_s)->openStream(options);
    cancelled->send(tone(3200));
    cancelled->cancel();
    const auto error = errorOf(finishing(cancelled));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), STTError::Kind::cancelled);
    EXPECT_EQ(server.requestCount(), 0);

    // Backend credentials serve the realtime session only.
    EnvGuard noKey("OPENAI_API_KEY", std::nullopt);
    ServerSession::set(ServerCredentials{u"sk-backend-0123456789"_s, u"pass"_s, Clock::current().now().addSecs(3600), false});
    try {
        engine(u"gpt-4o-transcribe"_s)->openStream(options);
        ADD_FAILURE() << "opened without an own key";
    } catch (const STTError& e) {
        EXPECT_EQ(e.kind(), STTError::Kind::missingAPIKey);
    }
    ServerSession::set(std::nullopt);
}

TEST_F(OpenAIBatchTest, TheBufferedStreamGivesUpAfterItsLimit)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    auto slow = fakes::Reply::json(R"({"text":"late"})");
    slow.delayMs = 30000;
    server.on("POST", u"/v1/audio/transcriptions"_s, slow);
    auto stream = engine(u"gpt-4o-transcribe"_s)->openStream(options);
    stream->send(tone(32000 * 30)); // 30 s: 6 s and one second per 15 s of audio
    const auto finished = finishing(stream);
    ASSERT_TRUE(server.waitForRequests(1));
    advanceWhenScheduled(clock, 7.9);
    EXPECT_FALSE(waitUntil([&] { return finished.isDone(); }, std::chrono::milliseconds(100)));
    clock.advance(0.1);
    const auto error = errorOf(finished);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), STTError::Kind::timeout);
}
