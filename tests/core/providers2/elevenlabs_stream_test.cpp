#include <gtest/gtest.h>

#include "core/concurrency/virtual_clock.h"
#include "core/providers/elevenlabs_provider.h"
#include "core/providers/speech_hosts.h"
#include "engine_test_support.h"
#include "fakes/fake_websocket_server.h"

#include <QJsonObject>

using namespace tovik;
using namespace tovik::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray committedPlain(const char* text)
{
    return R"({"message_type":"committed_transcript","text":")" + QByteArray(text) + R"("})";
}

QByteArray committedTimed(const char* text, double start, double end)
{
    return R"({"message_type":"committed_transcript_with_timestamps","text":")" + QByteArray(text)
           + R"(","language_code":"eng","words":[{"text":")" + QByteArray(text) + R"(","start":)"
           + QByteArray::number(start) + R"(,"end":)" + QByteArray::number(end) + R"(,"type":"word"}]})";
}

struct AudioMessage {
    qsizetype bytes = 0;
    bool commit = false;
};

class ElevenLabsStreamTest : public ::testing::Test {
protected:
    ElevenLabsStreamTest()
        : key("ELEVENLABS_API_KEY", QByteArray(elevenLabsKey))
        , host(SpeechHosts::elevenLabsRealtimeKey, server.url())
    {
    }

    STTStreamPtr open(double finalCommitDelay = 0, QStringList languages = {}, bool hints = false)
    {
        ElevenLabsProvider provider(u"scribe_v2"_s, u"scribe_v2_realtime"_s, hints, 6.0, finalCommitDelay);
        return provider.openStream(STTOptions{{u"Tovik"_s}, std::move(languages), 16000});
    }

    // Starts the session on open and answers every commit with both of its messages.
    void scriptService(bool sessionAtOnce = true, bool timed = true)
    {
        if (sessionAtOnce)
            server.onOpen([](fakes::WsPeer& peer) { peer.sendText(R"({"message_type":"session_started","session_id":"s"})"); });
        auto commits = std::make_shared<int>(0);
        server.onFrame([commits, timed](fakes::WsPeer& peer, const fakes::WsFrame& frame) {
            if (frame.kind != fakes::WsFrame::Text || !jsonOf(frame.data)[u"commit"_s].toBool())
                return;
            const int n = ++*commits;
            peer.sendText(committedPlain(n == 1 ? "hello" : "again"));
            if (timed)
                peer.sendText(n == 1 ? committedTimed("hello", 0.1, 0.4) : committedTimed("again", 0.2, 0.5));
        });
    }

    QList<AudioMessage> audioMessages() const
    {
        QList<AudioMessage> out;
        for (const auto& frame : server.frames()) {
            if (frame.kind != fakes::WsFrame::Text)
                continue;
            const auto json = jsonOf(frame.data);
            out.append({QByteArray::fromBase64(json[u"audio_base_64"_s].toString().toLatin1()).size(),
                        json[u"commit"_s].toBool()});
        }
        return out;
    }

    fakes::FakeWebSocketServer server;
    EnvGuard key;
    HostGuard host;
};

} // namespace

TEST_F(ElevenLabsStreamTest, HandshakeCarriesTheQueryAndTheKey)
{
    scriptService();
    auto stream = open(0, {u"en"_s, u"de"_s});
    ASSERT_TRUE(server.waitForHandshakes(1));
    const auto handshake = server.handshakes().first();
    EXPECT_EQ(handshake.path, u"/v1/speech-to-text/realtime"_s);
    EXPECT_EQ(handshake.target,
              QByteArray("/v1/speech-to-text/realtime?model_id=scribe_v2_realtime&audio_format=pcm_16000"
                         "&commit_strategy=manual&include_timestamps=true&include_language_detection=true"
                         "&no_verbatim=false&keyterms=Tovik"));
    EXPECT_EQ(handshake.header("xi-api-key"), QByteArray(elevenLabsKey));
    stream->cancel();
}

TEST_F(ElevenLabsStreamTest, SendsPiecesCommitsTheRestAndAssemblesTheAnswers)
{
    scriptService();
    auto stream = open();
    stream->send(tone(8000)); // 0.25 s
    const Transcript transcript = finishing(stream).await();
    EXPECT_EQ(transcript.text, u"hello"_s);
    EXPECT_EQ(transcript.model, u"scribe_v2_realtime"_s);
    EXPECT_EQ(transcript.languages, QStringList{u"en"_s});
    ASSERT_EQ(transcript.words.size(), 1);
    EXPECT_EQ(transcript.words[0].end, 0.4);

    ASSERT_TRUE(server.waitForEnd(1));
    const auto audio = audioMessages();
    ASSERT_EQ(audio.size(), 3);
    EXPECT_EQ(audio[0].bytes, 3200);
    EXPECT_FALSE(audio[0].commit);
    EXPECT_EQ(audio[1].bytes, 3200);
    EXPECT_EQ(audio[2].bytes, 1600);
    EXPECT_TRUE(audio[2].commit);
    const auto first = server.frames().first();
    EXPECT_TRUE(first.data.startsWith(R"({"message_type":"input_audio_chunk","audio_base_64":")"));
    EXPECT_TRUE(first.data.endsWith(R"(","commit":false,"sample_rate":16000})"));
    EXPECT_EQ(server.frames().last().kind, fakes::WsFrame::Close);
}

TEST_F(ElevenLabsStreamTest, AudioWaitsForTheSessionAndLongSpeechIsCommittedOnTheWay)
{
    scriptService(false);
    auto stream = open();
    for (int i = 0; i < 350; ++i) // 35 s of speech in pieces of 0.1 s
        stream->send(tone(3200));
    const auto finished = finishing(stream);
    EXPECT_FALSE(server.waitForFrames(1, std::chrono::milliseconds(200)));
    server.peer().sendText(R"({"message_type":"session_started","session_id":"s"})");
    const Transcript transcript = finished.await();
    EXPECT_EQ(transcript.text, u"hello again"_s);
    ASSERT_EQ(transcript.words.size(), 2);
    EXPECT_NEAR(transcript.words[1].start, 30.2, 1e-9) << "the second segment began at 30 s";

    const auto audio = audioMessages();
    ASSERT_EQ(audio.size(), 351);
    EXPECT_TRUE(audio[299].commit);
    EXPECT_TRUE(audio[350].commit);
    EXPECT_EQ(audio[350].bytes, 0);
    EXPECT_EQ(std::count_if(audio.cbegin(), audio.cend(), [](const auto& a) { return a.commit; }), 2);
}

TEST_F(ElevenLabsStreamTest, NoAudioGivesAnEmptyTranscriptAtOnce)
{
    auto stream = open();
    const Transcript transcript = finishing(stream).await();
    EXPECT_EQ(transcript, Transcript::empty(u"elevenlabs"_s, u"scribe_v2_realtime"_s, STTMode::streaming));
}

TEST_F(ElevenLabsStreamTest, PlainAnswersWaitAGraceForTheirWordLists)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    scriptService(true, false);
    auto stream = open();
    stream->send(tone(3200));
    const auto finished = finishing(stream);
    ASSERT_TRUE(clock.waitForTimers(2)); // the time-out and the grace
    EXPECT_FALSE(finished.isDone());
    clock.advance(0.3);
    ASSERT_TRUE(waitDone(finished));
    const Transcript transcript = finished.await();
    EXPECT_EQ(transcript.text, u"hello"_s);
    EXPECT_EQ(transcript.words.first().end, 0);
}

TEST_F(ElevenLabsStreamTest, ADelayedFinalCommitGoesOutEmpty)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    scriptService();
    auto stream = open(0.5);
    stream->send(tone(4800));
    const auto finished = finishing(stream);
    ASSERT_TRUE(server.waitForFrames(2));
    advanceWhenScheduled(clock, 0.5, 2);
    EXPECT_EQ(finished.await().text, u"hello"_s);
    const auto audio = audioMessages();
    ASSERT_EQ(audio.size(), 3);
    EXPECT_FALSE(audio[1].commit);
    EXPECT_EQ(audio[1].bytes, 1600);
    EXPECT_TRUE(audio[2].commit);
    EXPECT_EQ(audio[2].bytes, 0);
}

TEST_F(ElevenLabsStreamTest, ErrorsAndClosesBeforeFinishFailItAtOnce)
{
    server.onOpen([](fakes::WsPeer& peer) {
        peer.sendText(R"({"message_type":"session_started"})");
        peer.sendText(R"({"message_type":"quota_exceeded","error":"no credits"})");
        peer.close(1011, "later");
    });
    auto stream = open();
    ASSERT_TRUE(server.waitForEnd(1));
    stream->send(tone(3200));
    const auto error = errorOf(finishing(stream));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), STTError::Kind::protocolError);
    EXPECT_EQ(error->text(), u"ElevenLabs quota_exceeded: no credits"_s);
    for (const auto& frame : server.frames())
        EXPECT_NE(frame.kind, fakes::WsFrame::Text) << "audio after the error is dropped";

    server.onOpen([](fakes::WsPeer& peer) { peer.close(1011, "oops"); });
    auto closed = open();
    ASSERT_TRUE(server.waitForEnd(2));
    closed->send(tone(3200));
    const auto closeError = errorOf(finishing(closed));
    ASSERT_TRUE(closeError);
    EXPECT_EQ(closeError->text(), u"ElevenLabs socket closed (code 1011) oops"_s);
}

TEST_F(ElevenLabsStreamTest, ASecondFinishIsRefusedAndAFinishedStreamIsDone)
{
    server.onOpen([](fakes::WsPeer& peer) { peer.sendText(R"({"message_type":"session_started"})"); });
    auto stream = open();
    stream->send(tone(3200));
    const auto first = finishing(stream);
    ASSERT_TRUE(server.waitForFrames(2)); // the audio and the final commit
    const auto second = errorOf(finishing(stream));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text(), u"finish() called twice"_s);
    server.peer().sendText(committedTimed("hello", 0, 0.3));
    EXPECT_EQ(first.await().text, u"hello"_s);
    const auto after = errorOf(finishing(stream));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->kind(), STTError::Kind::cancelled);
}

TEST_F(ElevenLabsStreamTest, NoKeyNoConnection)
{
    EnvGuard noKey("ELEVENLABS_API_KEY", std::nullopt);
    EXPECT_THROW(open(), STTError);
    EXPECT_FALSE(server.waitForHandshakes(1, std::chrono::milliseconds(200)));
}
