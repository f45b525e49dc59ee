// What every live speech stream does the same way, whatever its protocol: run against each
// engine's fake service. The engines' own test files keep what is theirs alone (message
// formats, query strings, chunking, exact error texts).

#include <gtest/gtest.h>

#include "core/concurrency/virtual_clock.h"
#include "core/providers/assemblyai_provider.h"
#include "core/providers/deepgram_provider.h"
#include "core/providers/elevenlabs_provider.h"
#include "core/providers/openai_linear_resampler.h"
#include "core/providers/openai_transcribe_provider.h"
#include "core/providers/speech_hosts.h"
#include "engine_test_support.h"
#include "fakes/fake_websocket_server.h"

#include <QJsonObject>
#include <functional>
#include <memory>

using namespace tovik;
using namespace tovik::test;
using namespace Qt::StringLiterals;
using fakes::WsFrame;
using fakes::WsPeer;

namespace {

QString typeOf(const WsFrame& frame, const QString& field = u"type"_s)
{
    return frame.kind == WsFrame::Text ? jsonOf(frame.data)[field].toString() : QString();
}

QByteArray base64Field(const WsFrame& frame, const QString& field)
{
    return QByteArray::fromBase64(jsonOf(frame.data)[field].toString().toLatin1());
}

// One engine as the contract sees it.
struct Engine {
    const char* name;
    const char* keyVariable;
    QByteArray key;
    QString hostSetting;
    // The setting holds the service's address over HTTP (the engine turns it to ws:).
    bool httpHost = false;
    std::function<STTStreamPtr()> open;
    // The session start, if the service announces one; then, when `answer`, the reply to the
    // finish handshake: one final result saying `heard`, and the end of the session.
    std::function<void(fakes::FakeWebSocketServer&, bool answer)> serve;
    QString heard;
    // The audio as it went over the wire, in order, and what it should be for `sent`.
    std::function<QByteArray(const QList<WsFrame>&)> audioOnWire;
    std::function<QByteArray(const QByteArray& sent)> expectedOnWire;
    // A failure the service reports while audio streams in, and a piece of the text it gives.
    QByteArray serverError;
    QString serverErrorText;
    // How a refused handshake's text begins.
    QString refusedText;
};

const STTOptions options{{u"Tovik"_s}, {u"en"_s}, 16000};

QByteArray sameAudio(const QByteArray& sent)
{
    return sent;
}

QByteArray binaryAudio(const QList<WsFrame>& frames)
{
    QByteArray out;
    for (const auto& frame : frames) {
        if (frame.kind == WsFrame::Binary)
            out += frame.data;
    }
    return out;
}

Engine deepgramEngine()
{
    Engine e{"Deepgram", "DEEPGRAM_API_KEY", "dg-test-key-0123456789", u"deepgramHost"_s, true};
    e.open = [] {
        return DeepgramProvider(u"nova-3"_s, u"multi"_s, false, DeepgramProvider::codeSwitchingEndpointingMs, 6.0)
            .openStream(options);
    };
    e.serve = [](fakes::FakeWebSocketServer& server, bool answer) {
        server.onFrame([answer](WsPeer& peer, const WsFrame& frame) {
            if (!answer || typeOf(frame) != u"CloseStream"_s)
                return;
            peer.sendText(R"({"type":"Results","is_final":true,"channel":{"alternatives":[{"transcript":"Hello there.",)"
                          R"("words":[{"word":"hello","punctuated_word":"Hello","start":0.1,"end":0.4}]}]}})");
            peer.sendText(R"({"type":"Metadata","request_id":"r1"})");
        });
    };
    e.heard = u"Hello there."_s;
    e.audioOnWire = binaryAudio;
    e.expectedOnWire = sameAudio;
    e.serverError = R"({"type":"Error","variant":"INTERNAL","description":"model crashed"})";
    e.serverErrorText = u"INTERNAL: model crashed"_s;
    e.refusedText = u"Deepgram: code -1; HTTP 401"_s;
    return e;
}

Engine assemblyAIEngine()
{
    Engine e{"AssemblyAI", "ASSEMBLYAI_API_KEY", assemblyAIKey, SpeechHosts::assemblyAIStreamingKey};
    e.open = [] { return AssemblyAIProvider(u"universal-3-6-pro"_s, u"universal-3-5-pro"_s, 6.0, 180.0).openStream(options); };
    e.serve = [](fakes::FakeWebSocketServer& server, bool answer) {
        server.onOpen([](WsPeer& peer) { peer.sendText(R"({"type":"Begin","id":"s1"})"); });
        server.onFrame([answer](WsPeer& peer, const WsFrame& frame) {
            if (!answer || typeOf(frame) != u"Terminate"_s)
                return;
            peer.sendText(R"({"type":"Turn","turn_order":0,"end_of_turn":true,"turn_is_formatted":true,)"
                          R"("transcript":"Hello world.","words":[{"text":"Hello","start":100,"end":400}]})");
            peer.sendText(R"({"type":"Termination"})");
        });
    };
    e.heard = u"Hello world."_s;
    e.audioOnWire = binaryAudio;
    e.expectedOnWire = sameAudio;
    e.serverError = R"({"type":"Error","error_code":3005,"error":"too slow"})";
    e.serverErrorText = u"3005 too slow"_s;
    e.refusedText = u"AssemblyAI: code -1; HTTP 401"_s;
    return e;
}

Engine elevenLabsEngine()
{
    Engine e{"ElevenLabs", "ELEVENLABS_API_KEY", elevenLabsKey, SpeechHosts::elevenLabsRealtimeKey};
    e.open = [] { return ElevenLabsProvider(u"scribe_v2"_s, u"scribe_v2_realtime"_s, false, 6.0, 0).openStream(options); };
    e.serve = [](fakes::FakeWebSocketServer& server, bool answer) {
        server.onOpen([](WsPeer& peer) { peer.sendText(R"({"message_type":"session_started","session_id":"s"})"); });
        server.onFrame([answer](WsPeer& peer, const WsFrame& frame) {
            if (!answer || frame.kind != WsFrame::Text || !jsonOf(frame.data)[u"commit"_s].toBool())
                return;
            peer.sendText(R"({"message_type":"committed_transcript_with_timestamps","text":"hello","language_code":"eng",)"
                          R"("words":[{"text":"hello","start":0.1,"end":0.4,"type":"word"}]})");
        });
    };
    e.heard = u"hello"_s;
    e.audioOnWire = [](const QList<WsFrame>& frames) {
        QByteArray out;
        for (const auto& frame : frames) {
            if (typeOf(frame, u"message_type"_s) == u"input_audio_chunk"_s)
                out += base64Field(frame, u"audio_base_64"_s);
        }
        return out;
    };
    e.expectedOnWire = sameAudio;
    e.serverError = R"({"message_type":"quota_exceeded","error":"no credits"})";
    e.serverErrorText = u"ElevenLabs quota_exceeded: no credits"_s;
    e.refusedText = u"ElevenLabs socket closed (code -1) HTTP 401"_s;
    return e;
}

Engine openAIEngine()
{
    Engine e{"OpenAI", "OPENAI_API_KEY", openAIKey, SpeechHosts::openAIRealtimeKey};
    e.open = [] {
        return OpenAITranscribeProvider(u"gpt-transcribe"_s, std::nullopt, OpenAITranscribeProvider::defaultStylePrompt, 6.0,
                                        20, 0.2)
            .openStream(options);
    };
    e.serve = [](fakes::FakeWebSocketServer& server, bool answer) {
        server.onOpen([](WsPeer& peer) { peer.sendText(R"({"type":"session.created"})"); });
        server.onFrame([answer](WsPeer& peer, const WsFrame& frame) {
            const QString type = typeOf(frame);
            if (type == u"session.update"_s) {
                peer.sendText(R"({"type":"session.updated"})");
            } else if (type == u"input_audio_buffer.commit"_s) {
                // Without an answer the commit is taken but its transcription never comes.
                peer.sendText(R"({"type":"input_audio_buffer.committed","item_id":"item_1"})");
                if (answer) {
                    peer.sendText(R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"item_1",)"
                                  R"("transcript":"Hello there."})");
                }
            } else if (type == u"input_audio_buffer.clear"_s) {
                peer.sendText(R"({"type":"input_audio_buffer.cleared"})");
            }
        });
    };
    e.heard = u"Hello there."_s;
    e.audioOnWire = [](const QList<WsFrame>& frames) {
        QByteArray out;
        for (const auto& frame : frames) {
            if (typeOf(frame) == u"input_audio_buffer.append"_s)
                out += base64Field(frame, u"audio"_s);
        }
        return out;
    };
    // Resampled to the service's 24 kHz on the way.
    e.expectedOnWire = [](const QByteArray& sent) { return OpenAITranscribeAPI::LinearResampler{}.process(sent); };
    e.serverError = R"({"type":"error","error":{"code":"server_error","message":"model crashed"}})";
    e.serverErrorText = u"server_error: model crashed"_s;
    e.refusedText = u"OpenAI socket closed (code -1) HTTP 401"_s;
    return e;
}

class StreamContract : public ::testing::TestWithParam<Engine> {
protected:
    StreamContract()
        : key(GetParam().keyVariable, GetParam().key)
        , host(GetParam().hostSetting,
               GetParam().httpHost ? QUrl(u"http://127.0.0.1:%1"_s.arg(server.port())) : server.url())
    {
    }

    const Engine& engine() const { return GetParam(); }
    STTStreamPtr open() const { return engine().open(); }

    fakes::FakeWebSocketServer server;
    EnvGuard key;
    HostGuard host;
};

} // namespace

TEST_P(StreamContract, AudioGoesOutInOrderAndFinishGivesTheAnswer)
{
    engine().serve(server, true);
    auto stream = open();
    const QByteArray pieces[] = {tone(3200), silence(3200), tone(6400).mid(3200)};
    QByteArray sent;
    for (const auto& piece : pieces) {
        stream->send(piece);
        sent += piece;
    }
    const Transcript transcript = finishing(stream).await();
    EXPECT_EQ(transcript.text, engine().heard);
    EXPECT_EQ(transcript.mode, STTMode::streaming);
    ASSERT_TRUE(server.waitForEnd(1));
    EXPECT_EQ(engine().audioOnWire(server.frames()), engine().expectedOnWire(sent));
    EXPECT_EQ(server.frames().last().kind, WsFrame::Close) << "the socket is closed after the answer";
}

TEST_P(StreamContract, AFinishWithoutAnAnswerTimesOutInVirtualTime)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    engine().serve(server, false);
    auto stream = open();
    stream->send(tone(3200));
    const auto finished = finishing(stream);
    advanceWhenScheduled(clock, 5.9);
    EXPECT_FALSE(waitUntil([&] { return finished.isDone(); }, std::chrono::milliseconds(100)));
    clock.advance(0.1);
    const auto error = errorOf(finished);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), STTError::Kind::timeout);
    EXPECT_TRUE(server.waitForEnd(1)) << "the socket is closed on the way out";
}

TEST_P(StreamContract, CancelEndsAWaitingFinishAndClosesTheSocket)
{
    engine().serve(server, false);
    auto stream = open();
    stream->send(tone(3200));
    const auto finished = finishing(stream);
    ASSERT_TRUE(server.waitForFrames(1));
    stream->cancel();
    const auto error = errorOf(finished);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), STTError::Kind::cancelled);
    EXPECT_TRUE(server.waitForEnd(1));

    // Cancelling the task that waits in finish() cancels the stream too.
    auto other = open();
    other->send(tone(3200));
    ASSERT_TRUE(server.waitForHandshakes(2));
    const auto waiting = finishing(other);
    waiting.cancel();
    const auto cancelled = errorOf(waiting);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->kind(), STTError::Kind::cancelled);
    EXPECT_TRUE(server.waitForEnd(2));
}

TEST_P(StreamContract, AStreamDroppedWithoutFinishClosesItsSocket)
{
    engine().serve(server, false);
    auto stream = open();
    stream->send(tone(3200));
    ASSERT_TRUE(server.waitForHandshakes(1));
    stream.reset();
    EXPECT_TRUE(server.waitForEnd(1));
}

TEST_P(StreamContract, ARefusedHandshakeFailsFinishWithItsStatus)
{
    server.refuseHandshakes(401, R"({"error":"invalid key"})");
    auto stream = open();
    stream->send(tone(3200));
    const auto error = errorOf(finishing(stream));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), STTError::Kind::connectionClosed);
    EXPECT_TRUE(error->text().startsWith(engine().refusedText)) << error->text().toStdString();
}

TEST_P(StreamContract, AServerErrorMidStreamFailsFinishWithTheServersText)
{
    engine().serve(server, true);
    auto stream = open();
    stream->send(tone(3200));
    ASSERT_TRUE(server.waitForFrames(1));
    server.peer().sendText(engine().serverError);
    server.peer().close(1011, "internal error");
    ASSERT_TRUE(server.waitForEnd(1));
    const auto error = errorOf(finishing(stream));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->text().contains(engine().serverErrorText)) << error->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(LiveStreams, StreamContract, ::testing::Values(deepgramEngine(), assemblyAIEngine(), elevenLabsEngine(), openAIEngine()),
                         [](const ::testing::TestParamInfo<Engine>& info) { return std::string(info.param.name); });
