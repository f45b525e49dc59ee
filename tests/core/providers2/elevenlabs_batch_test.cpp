#include <gtest/gtest.h>

#include "core/audio/pcm.h"
#include "core/providers/elevenlabs_provider.h"
#include "core/providers/speech_hosts.h"
#include "engine_test_support.h"
#include "fakes/fake_http_server.h"

using namespace tovik;
using namespace tovik::test;
using namespace Qt::StringLiterals;

namespace {

QStringList partNames(const fakes::RecordedRequest& request)
{
    QStringList names;
    for (const auto& part : request.parts)
        names.append(part.name);
    return names;
}

class ElevenLabsBatchTest : public ::testing::Test {
protected:
    ElevenLabsBatchTest()
        : key("ELEVENLABS_API_KEY", QByteArray(elevenLabsKey))
        , host(SpeechHosts::elevenLabsKey, server.url())
    {
        server.on("POST", u"/v1/speech-to-text"_s,
                  fakes::Reply::json(R"({"text":"Hello world","language_code":"eng",
                      "words":[{"text":"Hello","start":0.1,"end":0.4,"type":"word","logprob":-0.1},
                               {"text":" ","start":0.4,"end":0.5,"type":"spacing"},
                               {"text":"world","start":0.5,"end":0.9,"type":"word"}]})"));
    }

    Task<Transcript> transcribe(const QByteArray& pcm, int rate = 16000, QStringList keyterms = {u"Tovik"_s})
    {
        auto provider = std::make_shared<ElevenLabsProvider>(u"scribe_v2"_s, u"scribe_v2_realtime"_s, false, 6.0, 0.0);
        return transcribing(provider, pcm, STTOptions{std::move(keyterms), {u"en"_s}, rate});
    }

    fakes::FakeHttpServer server;
    EnvGuard key;
    HostGuard host;
};

} // namespace

TEST_F(ElevenLabsBatchTest, SendsRawPCMAt16kHz)
{
    const QByteArray pcm = tone(3200);
    const Transcript transcript = transcribe(pcm).await();
    EXPECT_EQ(transcript.text, u"Hello world"_s);
    EXPECT_EQ(transcript.words.size(), 2);
    EXPECT_EQ(transcript.languages, QStringList{u"en"_s});
    EXPECT_EQ(transcript.model, u"scribe_v2"_s);
    EXPECT_EQ(transcript.mode, STTMode::batch);

    const auto request = server.requests().first();
    EXPECT_EQ(request.header("xi-api-key"), QByteArray(elevenLabsKey));
    EXPECT_EQ(request.header("accept"), QByteArray("application/json"));
    EXPECT_TRUE(request.header("content-type").startsWith("multipart/form-data; boundary=tovik-"));
    EXPECT_EQ(partNames(request), (QStringList{u"model_id"_s, u"timestamps_granularity"_s, u"tag_audio_events"_s,
                                               u"no_verbatim"_s, u"diarize"_s, u"keyterms"_s, u"file_format"_s,
                                               u"file"_s}));
    EXPECT_EQ(request.parts[0].content, QByteArray("scribe_v2"));
    EXPECT_EQ(request.parts[1].content, QByteArray("word"));
    EXPECT_EQ(request.parts[6].content, QByteArray("pcm_s16le_16"));
    EXPECT_EQ(request.parts[7].filename, u"audio.pcm"_s);
    EXPECT_EQ(request.parts[7].contentType, QByteArray("application/octet-stream"));
    EXPECT_EQ(request.parts[7].content, pcm);
}

TEST_F(ElevenLabsBatchTest, OtherRatesGoAsWAV)
{
    const QByteArray pcm = tone(4800);
    transcribe(pcm, 24000, {}).await();
    const auto request = server.requests().first();
    EXPECT_EQ(partNames(request), (QStringList{u"model_id"_s, u"timestamps_granularity"_s, u"tag_audio_events"_s,
                                               u"no_verbatim"_s, u"diarize"_s, u"file"_s}));
    EXPECT_EQ(request.parts.last().filename, u"audio.wav"_s);
    EXPECT_EQ(request.parts.last().content, PCM::wav(pcm, 24000));
}

TEST_F(ElevenLabsBatchTest, KeyTermsAreLimited)
{
    QStringList terms;
    for (int i = 0; i < 120; ++i)
        terms.append(u"[word] "_s + QString::number(i % 110));
    terms.append(QString(50, u'x'));
    transcribe(tone(3200), 16000, terms).await();
    QStringList sent;
    const auto request = server.requests().first();
    for (const auto& part : request.parts) {
        if (part.name == u"keyterms"_s)
            sent.append(QString::fromUtf8(part.content));
    }
    EXPECT_EQ(sent.size(), 100);
    EXPECT_EQ(sent.first(), u"word 0"_s);
    for (const auto& term : sent)
        EXPECT_FALSE(term.contains(u'[') || term.size() > 49);
}

TEST_F(ElevenLabsBatchTest, ShortAudioMissingKeyAndRefusals)
{
    EXPECT_EQ(transcribe(tone(1600)).await(), Transcript::empty(u"elevenlabs"_s, u"scribe_v2"_s, STTMode::batch));
    EXPECT_EQ(server.requestCount(), 0);
    transcribe(tone(3200)).await(); // exactly 0.1 s is sent
    EXPECT_EQ(server.requestCount(), 1);

    {
        EnvGuard noKey("ELEVENLABS_API_KEY", std::nullopt);
        const auto missing = errorOf(transcribe(tone(3200)));
        ASSERT_TRUE(missing);
        EXPECT_EQ(missing->description(), u"Missing API key for ElevenLabs"_s);
        EXPECT_EQ(server.requestCount(), 1);
    }

    server.on("POST", u"/v1/speech-to-text"_s, fakes::Reply::json(R"({"detail":"invalid_api_key"})", 401));
    const auto refused = errorOf(transcribe(tone(3200)));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), STTError::Kind::http);
    EXPECT_EQ(refused->status(), 401);
    EXPECT_EQ(refused->text(), u"{\"detail\":\"invalid_api_key\"}"_s);

    server.on("POST", u"/v1/speech-to-text"_s, fakes::Reply::json(R"({"language_code":"en"})"));
    const auto missingText = errorOf(transcribe(tone(3200)));
    ASSERT_TRUE(missingText);
    EXPECT_EQ(missingText->text(), u"ElevenLabs batch: missing text"_s);
}

TEST(ElevenLabsEngine, Identity)
{
    const ElevenLabsProvider engine(u"scribe_v2"_s, u"scribe_v2_realtime"_s, false, 6.0, 0.0);
    EXPECT_EQ(engine.id(), u"elevenlabs/scribe_v2"_s);
    EXPECT_EQ(engine.displayName(), u"ElevenLabs Scribe v2"_s);
    EXPECT_TRUE(engine.supportsStreaming());
    EXPECT_TRUE(engine.supportsBatch());
    EXPECT_EQ(engine.warmURL(), std::nullopt);
}
