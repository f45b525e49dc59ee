#include <gtest/gtest.h>

#include "core/concurrency/clock.h"
#include "core/concurrency/virtual_clock.h"
#include "core/providers/openai_transcribe_provider.h"
#include "core/providers/server_session.h"
#include "core/providers/speech_hosts.h"
#include "engine_test_support.h"
#include "fakes/fake_websocket_server.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace tovik;
using namespace tovik::test;
using namespace Qt::StringLiterals;

namespace {

QString typeOf(const fakes::WsFrame& frame)
{
    return jsonOf(frame.data)[u"type"_s].toString();
}

// What the service does with each message of the client.
struct Service {
    bool answerCommits = true;
    bool failItems = false;
    bool completeItems = true;
};

class OpenAIRealtimeTest : public ::testing::Test {
protected:
    OpenAIRealtimeTest()
        : key("OPENAI_API_KEY", QByteArray(openAIKey))
        , host(SpeechHosts::openAIRealtimeKey, server.url())
    {
    }

    STTStreamPtr open(double commitMinSegment = 20, double commitMinQuiet = 0.2)
    {
        OpenAITranscribeProvider provider(u"gpt-transcribe"_s, std::nullopt, OpenAITranscribeProvider::defaultStylePrompt,
                                          6.0, commitMinSegment, commitMinQuiet);
        return provider.openStream(STTOptions{{u"Tovik"_s}, {u"en"_s, u"es"_s}, 16000});
    }

    void scriptService(Service service = {})
    {
        server.onOpen([](fakes::WsPeer& peer) { peer.sendText(R"({"type":"session.created"})"); });
        auto items = std::make_shared<int>(0);
        server.onFrame([service, items](fakes::WsPeer& peer, const fakes::WsFrame& frame) {
            const QString type = typeOf(frame);
            if (type == u"session.update"_s) {
                peer.sendText(R"({"type":"session.updated"})");
            } else if (type == u"input_audio_buffer.commit"_s && service.answerCommits) {
                const QByteArray id = "item_" + QByteArray::number(++*items);
                peer.sendText(R"({"type":"input_audio_buffer.committed","item_id":")" + id + R"("})");
                if (service.failItems) {
                    peer.sendText(R"({"type":"conversation.item.input_audio_transcription.failed","item_id":")" + id
                                  + R"(","error":{"code":"x","message":"no speech"}})");
                } else if (service.completeItems) {
                    peer.sendText(R"({"type":"conversation.item.input_audio_transcription.completed","item_id":")"
                                  + id + R"(","transcript":"Hello there.","languages":[{"code":"en"}]})");
                }
            } else if (type == u"input_audio_buffer.clear"_s) {
                peer.sendText(R"({"type":"input_audio_buffer.cleared"})");
            }
        });
    }

    QStringList types() const
    {
        QStringList out;
        for (const auto& frame : server.frames()) {
            if (frame.kind == fakes::WsFrame::Text)
                out.append(typeOf(frame));
        }
        return out;
    }

    fakes::FakeWebSocketServer server;
    EnvGuard key;
    HostGuard host;
};

} // namespace

TEST_F(OpenAIRealtimeTest, ConfiguresTheSessionThenSendsResampledAudioCommitAndClear)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    scriptService();
    server.onOpen([](fakes::WsPeer&) {}); // the session starts when the test says
    auto stream = open();
    stream->send(tone(3200));
    const auto finished = finishing(stream);
    ASSERT_TRUE(clock.waitForTimers(1)); // finish() has begun
    clock.advance(1);
    ASSERT_TRUE(server.waitForHandshakes(1));
    server.peer().sendText(R"({"type":"session.created"})");
    ASSERT_TRUE(waitDone(finished));
    const Transcript transcript = finished.await();
    EXPECT_EQ(transcript.text, u"Hello there."_s);
    EXPECT_EQ(transcript.words.size(), 2);
    EXPECT_EQ(transcript.languages, QStringList{u"en"_s});
    EXPECT_EQ(transcript.provider, u"openai"_s);
    EXPECT_EQ(transcript.mode, STTMode::streaming);

    const auto handshake = server.handshakes().first();
    EXPECT_EQ(handshake.target, QByteArray("/v1/realtime?intent=transcription"));
    EXPECT_EQ(handshake.header("authorization"), QByteArray("Bearer ") + openAIKey);

    ASSERT_TRUE(server.waitForEnd(1));
    EXPECT_EQ(types(), (QStringList{u"session.update"_s, u"input_audio_buffer.append"_s,
                                    u"input_audio_buffer.commit"_s, u"input_audio_buffer.clear"_s}));
    const auto frames = server.frames();
    const auto update = jsonOf(frames[0].data)[u"session"_s][u"audio"_s][u"input"_s].toObject();
    EXPECT_EQ(update[u"format"_s][u"rate"_s].toInt(), 24000);
    EXPECT_EQ(update[u"transcription"_s][u"keywords"_s].toArray().size(), 1);
    // 100 ms at 16 kHz: every output sample whose input is already there, 2399 of them.
    EXPECT_EQ(QByteArray::fromBase64(jsonOf(frames[1].data)[u"audio"_s].toString().toLatin1()).size(), 2 * 2399);
    EXPECT_EQ(frames[2].data, QByteArray(R"({"type":"input_audio_buffer.commit","event_id":"tovik_final_commit"})"));
    EXPECT_EQ(frames[3].data, QByteArray(R"({"type":"input_audio_buffer.clear","event_id":"tovik_clear"})"));
    EXPECT_EQ(frames.last().kind, fakes::WsFrame::Close);

    const auto timing = stream->finishTiming();
    ASSERT_TRUE(timing.ready && timing.sent && timing.firstByte);
    EXPECT_EQ(*timing.ready, 1001.0);
    EXPECT_EQ(*timing.sent, *timing.ready) << "the final messages waited for the session";
}

TEST_F(OpenAIRealtimeTest, BackendCredentialsComeFirst)
{
    EnvGuard noKey("OPENAI_API_KEY", std::nullopt);
    EXPECT_THROW(open(), STTError);
    ServerSession::set(ServerCredentials{u"sk-backend-0123456789"_s, u"pass"_s,
                                         Clock::current().now().addSecs(3600), false});
    auto stream = open();
    ASSERT_TRUE(server.waitForHandshakes(1));
    EXPECT_EQ(server.handshakes().first().header("authorization"), QByteArray("Bearer sk-backend-0123456789"));
    ServerSession::set(std::nullopt);
    stream->cancel();
}

TEST_F(OpenAIRealtimeTest, AnEmptyFinalCommitIsFineAnEmptyPlannerCommitIsNot)
{
    server.onOpen([](fakes::WsPeer& peer) { peer.sendText(R"({"type":"session.created"})"); });
    server.onFrame([](fakes::WsPeer& peer, const fakes::WsFrame& frame) {
        const QString type = typeOf(frame);
        const QByteArray id = jsonOf(frame.data)[u"event_id"_s].toString().toUtf8();
        if (type == u"session.update"_s)
            peer.sendText(R"({"type":"session.updated"})");
        else if (type == u"input_audio_buffer.commit"_s)
            peer.sendText(R"({"type":"error","error":{"code":"input_audio_buffer_commit_empty","message":"empty","event_id":")"
                          + id + R"("}})");
        else if (type == u"input_audio_buffer.clear"_s)
            peer.sendText(R"({"type":"input_audio_buffer.cleared"})");
    });
    auto stream = open();
    stream->send(tone(3200));
    EXPECT_EQ(finishing(stream).await().text, u""_s);

    auto planned = open(0.1, 0.2);
    planned->send(tone(3200));
    planned->send(silence(6400)); // 0.2 s of quiet after 0.1 s: the planner commits
    ASSERT_TRUE(server.waitForEnd(2));
    const auto error = errorOf(finishing(planned));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), u"OpenAI realtime input_audio_buffer_commit_empty: empty"_s);
    QStringList commits;
    for (const auto& frame : server.frames()) {
        if (frame.connection == 2 && typeOf(frame) == u"input_audio_buffer.commit"_s)
            commits.append(jsonOf(frame.data)[u"event_id"_s].toString());
    }
    EXPECT_EQ(commits, QStringList{u"tovik_commit_1"_s});
}

TEST_F(OpenAIRealtimeTest, EveryItemFailed)
{
    scriptService({true, true});
    auto stream = open();
    stream->send(tone(3200));
    const auto error = errorOf(finishing(stream));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), u"OpenAI transcription failed: no speech"_s);
}

TEST_F(OpenAIRealtimeTest, AServerCloseDuringDictationFailsTheNextFinish)
{
    server.onOpen([](fakes::WsPeer& peer) { peer.close(1011, "oops"); });
    auto stream = open();
    ASSERT_TRUE(server.waitForEnd(1));
    stream->send(tone(3200));
    const auto error = errorOf(finishing(stream));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), STTError::Kind::connectionClosed);
    EXPECT_EQ(error->text(), u"OpenAI socket closed (code 1011) oops"_s);
    EXPECT_TRUE(types().isEmpty());
}

TEST_F(OpenAIRealtimeTest, NoAudioGivesAnEmptyTranscriptAtOnce)
{
    scriptService();
    auto stream = open();
    EXPECT_EQ(finishing(stream).await(), Transcript::empty(u"openai"_s, u"gpt-transcribe"_s, STTMode::streaming));
}

TEST_F(OpenAIRealtimeTest, ASecondFinishIsRefusedAndCancelEndsTheFirst)
{
    scriptService({true, false, false}); // the item is never transcribed
    auto stream = open();
    stream->send(tone(3200));
    const auto first = finishing(stream);
    ASSERT_TRUE(server.waitForFrames(4)); // update, append, commit, clear
    const auto second = errorOf(finishing(stream));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text(), u"finish() called twice"_s);
    stream->send(tone(3200));
    stream->cancel();
    const auto error = errorOf(first);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), STTError::Kind::cancelled);
    ASSERT_TRUE(server.waitForEnd(1));
    EXPECT_EQ(types().size(), 4) << "audio after finish() is not sent";
}

