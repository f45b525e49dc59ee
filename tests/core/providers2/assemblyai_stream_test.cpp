#include <gtest/gtest.h>

#include "core/concurrency/virtual_clock.h"
#include "core/providers/assemblyai_provider.h"
#include "core/providers/speech_hosts.h"
#include "engine_test_support.h"
#include "fakes/fake_websocket_server.h"

#include <QJsonObject>

using namespace tovik;
using namespace tovik::test;
using namespace Qt::StringLiterals;

namespace {

const QByteArray turnHello =
    R"({"type":"Turn","turn_order":0,"end_of_turn":true,"turn_is_formatted":true,"transcript":"Hello world.",)"
    R"("language_code":"en","words":[{"text":"Hello","start":100,"end":400},{"text":"world.","start":450,"end":900}]})";

bool isText(const fakes::WsFrame& frame, const char* text)
{
    return frame.kind == fakes::WsFrame::Text && frame.data == QByteArray(text);
}

class AssemblyAIStreamTest : public ::testing::Test {
protected:
    AssemblyAIStreamTest()
        : key("ASSEMBLYAI_API_KEY", QByteArray(assemblyAIKey))
        , host(SpeechHosts::assemblyAIStreamingKey, server.url())
    {
    }

    std::shared_ptr<const AssemblyAIProvider> provider() const
    {
        return std::make_shared<AssemblyAIProvider>(u"universal-3-6-pro"_s, u"universal-3-5-pro"_s, 6.0, 180.0);
    }

    STTStreamPtr open(QStringList keyterms = {}, QStringList languages = {})
    {
        return provider()->openStream(STTOptions{std::move(keyterms), std::move(languages), 16000});
    }

    // A service that starts the session, and answers Terminate with the turns and Termination.
    void scriptService(QList<QByteArray> answers = {turnHello})
    {
        server.onOpen([](fakes::WsPeer& peer) {
            peer.sendText(R"({"type":"Begin","id":"s1","configuration":{"model":"universal-3-6-pro-echo"}})");
        });
        server.onFrame([answers](fakes::WsPeer& peer, const fakes::WsFrame& frame) {
            if (!isText(frame, R"({"type":"Terminate"})"))
                return;
            for (const auto& answer : answers)
                peer.sendText(answer);
            peer.sendText(R"({"type":"Termination","audio_duration_seconds":1.2})");
        });
    }

    QList<fakes::WsFrame> clientFrames() const { return server.frames(); }

    fakes::FakeWebSocketServer server;
    EnvGuard key;
    HostGuard host;
};

} // namespace

TEST_F(AssemblyAIStreamTest, HandshakeCarriesTheQueryAndTheBareKey)
{
    scriptService();
    auto stream = open({u"Kubernetes"_s}, {u"en"_s, u"de"_s});
    ASSERT_TRUE(server.waitForHandshakes(1));
    const auto handshake = server.handshakes().first();
    EXPECT_EQ(handshake.path, u"/v3/ws"_s);
    EXPECT_EQ(handshake.target,
              QByteArray("/v3/ws?speech_model=universal-3-6-pro&encoding=pcm_s16le&sample_rate=16000"
                         "&language_codes=%5B%22en%22%2C%22de%22%5D&language_detection=true"
                         "&keyterms_prompt=%5B%22Kubernetes%22%5D"));
    EXPECT_EQ(handshake.header("authorization"), QByteArray(assemblyAIKey));
    stream->cancel();
}

TEST_F(AssemblyAIStreamTest, SendsAudioInChunksThenEndsTheTurnAndTheSession)
{
    scriptService();
    auto stream = open();
    for (int i = 0; i < 5; ++i)
        stream->send(tone(320));
    stream->send(tone(1600) + QByteArray(1, '\x7f'));
    stream->send({});
    const Transcript transcript = finishing(stream).await();
    stream->send(tone(3200)); // after the end: never sent

    EXPECT_EQ(transcript.text, u"Hello world."_s);
    EXPECT_EQ(transcript.model, u"universal-3-6-pro-echo"_s);
    EXPECT_EQ(transcript.provider, u"assemblyai"_s);
    EXPECT_EQ(transcript.mode, STTMode::streaming);
    EXPECT_EQ(transcript.languages, QStringList{u"en"_s});
    ASSERT_EQ(transcript.words.size(), 2);
    EXPECT_EQ(transcript.words[1].end, 0.9);

    ASSERT_TRUE(server.waitForEnd(1));
    const auto frames = clientFrames();
    ASSERT_EQ(frames.size(), 6) << "three audio chunks, two messages and the close";
    EXPECT_EQ(frames[0].kind, fakes::WsFrame::Binary);
    EXPECT_EQ(frames[0].data.size(), 1600);
    EXPECT_EQ(frames[1].data.size(), 1600);
    EXPECT_EQ(frames[2].data.size(), 1600); // the last byte and silence
    EXPECT_EQ(frames[2].data.mid(1), QByteArray(1599, '\0'));
    EXPECT_TRUE(isText(frames[3], R"({"type":"ForceEndpoint"})"));
    EXPECT_TRUE(isText(frames[4], R"({"type":"Terminate"})"));
    EXPECT_EQ(frames[5].kind, fakes::WsFrame::Close);
    EXPECT_EQ(frames[5].closeCode, 1000);

    // Later calls get the same outcome at once.
    EXPECT_EQ(stream->finish(), transcript);
    EXPECT_EQ(stream->currentTranscript(), transcript);
}

TEST_F(AssemblyAIStreamTest, FinishingWithNothingPendingSendsOnlyTheTwoMessages)
{
    scriptService({});
    auto stream = open();
    stream->send(tone(1600));
    const auto transcript = finishing(stream).await();
    EXPECT_EQ(transcript.text, u""_s);
    EXPECT_EQ(stream->currentTranscript(), std::nullopt);
    ASSERT_TRUE(server.waitForEnd(1));
    const auto frames = clientFrames();
    ASSERT_EQ(frames.size(), 4);
    EXPECT_EQ(frames[0].data.size(), 1600);
    EXPECT_TRUE(isText(frames[1], R"({"type":"ForceEndpoint"})"));
}

TEST_F(AssemblyAIStreamTest, AnErrorSpoilsEvenACleanClose)
{
    server.onFrame([](fakes::WsPeer& peer, const fakes::WsFrame& frame) {
        if (isText(frame, R"({"type":"Terminate"})")) {
            peer.sendText(R"({"type":"Error","error_code":3005,"error":"too slow"})");
            peer.close(1000, "bye");
        }
    });
    auto stream = open();
    const auto error = errorOf(finishing(stream));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), STTError::Kind::connectionClosed);
    EXPECT_EQ(error->text(), u"AssemblyAI: code 1000; bye; 3005 too slow"_s);
}

TEST_F(AssemblyAIStreamTest, ACleanCloseWhileFinishingGivesTheTranscript)
{
    server.onOpen([](fakes::WsPeer& peer) { peer.sendText(turnHello); });
    server.onFrame([](fakes::WsPeer& peer, const fakes::WsFrame& frame) {
        if (isText(frame, R"({"type":"Terminate"})"))
            peer.close(1000);
    });
    auto stream = open();
    EXPECT_EQ(finishing(stream).await().text, u"Hello world."_s);
}

TEST_F(AssemblyAIStreamTest, EndedEarlyOrClosedWhileStreaming)
{
    server.onOpen([](fakes::WsPeer& peer) {
        peer.sendText(R"({"type":"Error","error_code":3005,"error":"T"})");
        peer.sendText(R"({"type":"Termination"})");
    });
    auto stream = open();
    ASSERT_TRUE(server.waitForEnd(1));
    const auto early = errorOf(finishing(stream));
    ASSERT_TRUE(early);
    EXPECT_EQ(early->text(), u"AssemblyAI ended the session early: 3005 T"_s);

    server.onOpen([](fakes::WsPeer& peer) { peer.close(1011, "oops"); });
    auto closed = open();
    ASSERT_TRUE(server.waitForEnd(2));
    const auto error = errorOf(finishing(closed));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), u"AssemblyAI: code 1011; oops"_s);
}

TEST_F(AssemblyAIStreamTest, NoAnswerTimesOutInVirtualTimeAndKeepsWhatWasHeard)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    server.onOpen([](fakes::WsPeer& peer) { peer.sendText(turnHello); });
    auto stream = open();
    ASSERT_TRUE(waitUntil([&] { return stream->currentTranscript().has_value(); }));
    const auto finished = finishing(stream);
    advanceWhenScheduled(clock, 5.9);
    EXPECT_FALSE(waitUntil([&] { return finished.isDone(); }, std::chrono::milliseconds(100)));
    clock.advance(0.1);
    const auto error = errorOf(finished);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), STTError::Kind::timeout);
    EXPECT_EQ(stream->currentTranscript()->text, u"Hello world."_s);
    EXPECT_TRUE(server.waitForEnd(1));
}

TEST_F(AssemblyAIStreamTest, ASecondFinishIsRefusedAndTheFirstStillCompletes)
{
    auto stream = open();
    const auto first = finishing(stream);
    ASSERT_TRUE(server.waitForFrames(2)); // ForceEndpoint and Terminate
    stream->send(tone(3200));              // while finishing: dropped
    const auto second = errorOf(finishing(stream));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text(), u"finish() called twice"_s);
    EXPECT_FALSE(first.isDone());
    server.peer().sendText(turnHello);
    server.peer().sendText(R"({"type":"Termination"})");
    EXPECT_EQ(first.await().text, u"Hello world."_s);
    ASSERT_TRUE(server.waitForEnd(1));
    for (const auto& frame : server.frames())
        EXPECT_NE(frame.kind, fakes::WsFrame::Binary);
}

TEST_F(AssemblyAIStreamTest, ADroppedStreamTerminatesAndClosesItsSocket)
{
    auto stream = open();
    stream->send(tone(1600));
    ASSERT_TRUE(server.waitForFrames(1));
    stream.reset();
    ASSERT_TRUE(server.waitForEnd(1));
    const auto frames = server.frames();
    ASSERT_EQ(frames.size(), 3);
    EXPECT_TRUE(isText(frames[1], R"({"type":"Terminate"})"));
    EXPECT_EQ(frames[2].kind, fakes::WsFrame::Close);
}

TEST_F(AssemblyAIStreamTest, NoKeyNoConnection)
{
    EnvGuard noKey("ASSEMBLYAI_API_KEY", std::nullopt);
    try {
        open();
        ADD_FAILURE() << "opened without a key";
    } catch (const STTError& error) {
        EXPECT_EQ(error.description(), u"Missing API key for AssemblyAI"_s);
    }
    EXPECT_FALSE(server.waitForHandshakes(1, std::chrono::milliseconds(200)));
}
