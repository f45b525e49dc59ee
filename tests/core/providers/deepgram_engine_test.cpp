#include <gtest/gtest.h>

#include "core/audio/pcm.h"
#include "core/concurrency/task.h"
#include "core/concurrency/virtual_clock.h"
#include "core/providers/deepgram_provider.h"
#include "core/providers/deepgram_stream.h"
#include "core/net/stt_error.h"
#include "core/settings/tovik_settings.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_websocket_server.h"
#include "support/test_support.h"

using namespace tovik;
using fakes::WsFrame;

namespace {

const QByteArray key = "dg-test-key-0123456789";

const char* finalResult = R"({"type":"Results","start":0.0,"duration":1.2,"is_final":true,"channel":{"alternatives":[
    {"transcript":"Hello there.","words":[{"word":"hello","punctuated_word":"Hello","start":0.1,"end":0.4,"language":"en"},
    {"word":"there","punctuated_word":"there.","start":0.5,"end":0.9,"language":"en"}]}]}})";

DeepgramProvider engine()
{
    return DeepgramProvider(QStringLiteral("nova-3"), QStringLiteral("multi"), false,
                            DeepgramProvider::codeSwitchingEndpointingMs, 6.0);
}

const STTOptions options{{QStringLiteral("Acme"), QStringLiteral("New York")}, {QStringLiteral("en")}, 16000};

// The outcome of a finish() run in a task: the transcript or the error's text.
struct Finished {
    std::optional<Transcript> transcript;
    QString error;
};

Task<Finished> finishInTask(const STTStreamPtr& stream)
{
    return Task<Finished>::run([stream] {
        try {
            return Finished{stream->finish(), {}};
        } catch (const Error& error) {
            return Finished{std::nullopt, error.description()};
        }
    });
}

class DeepgramEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        TovikSettings::defaults().setString(QStringLiteral("deepgramHost"),
                                            QStringLiteral("http://127.0.0.1:%1").arg(port()));
    }
    void TearDown() override { TovikSettings::defaults().remove(QStringLiteral("deepgramHost")); }
    virtual int port() { return ws.port(); }

    fakes::FakeWebSocketServer ws;
    test::EnvGuard keyGuard{"DEEPGRAM_API_KEY", key};
};

class DeepgramBatch : public DeepgramEngine {
protected:
    int port() override { return http.port(); }
    fakes::FakeHttpServer http;
};

// Answers Finalize/CloseStream the way the service does: the last results, then Metadata.
void answerAtTheEnd(fakes::FakeWebSocketServer& server, QList<QByteArray> replies)
{
    server.onFrame([replies](fakes::WsPeer& peer, const WsFrame& frame) {
        if (frame.kind == WsFrame::Text && frame.data.contains("CloseStream")) {
            for (const auto& reply : replies)
                peer.sendText(reply);
        }
    });
}

} // namespace

TEST_F(DeepgramEngine, SendsTheAudioThenFinalizeAndCloseStreamAndAssemblesTheTranscript)
{
    answerAtTheEnd(ws, {finalResult, R"({"type":"Metadata","request_id":"r1","duration":1.2})"});
    const auto stream = engine().openStream(options);
    const QByteArray chunks[] = {QByteArray(3200, '\1'), QByteArray(3200, '\2'), QByteArray(1000, '\3')};
    for (const auto& chunk : chunks)
        stream->send(chunk);
    stream->send({}); // ignored
    const auto done = finishInTask(stream).await();

    ASSERT_TRUE(done.transcript) << done.error.toStdString();
    EXPECT_EQ(done.transcript->text, QStringLiteral("Hello there."));
    EXPECT_EQ(done.transcript->words.size(), 2);
    EXPECT_EQ(done.transcript->languages, QStringList{QStringLiteral("en")});
    EXPECT_EQ(done.transcript->provider, QStringLiteral("deepgram"));
    EXPECT_EQ(done.transcript->model, QStringLiteral("nova-3-multi"));
    EXPECT_EQ(done.transcript->mode, STTMode::streaming);
    EXPECT_EQ(stream->currentTranscript(), done.transcript);

    ASSERT_TRUE(ws.waitForHandshakes(1));
    const auto handshake = ws.handshakes().front();
    EXPECT_EQ(handshake.path, QStringLiteral("/v1/listen"));
    EXPECT_EQ(handshake.target, QByteArray("/v1/listen?model=nova-3&language=multi&encoding=linear16&sample_rate=16000"
                                           "&channels=1&smart_format=true&filler_words=true&interim_results=false"
                                           "&endpointing=100&keyterm=Acme&keyterm=New%20York"));
    EXPECT_EQ(handshake.header("authorization"), QByteArray("Token ") + key);

    ASSERT_TRUE(ws.waitForFrames(6));
    const auto frames = ws.frames();
    ASSERT_GE(frames.size(), 6);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(frames[i].sameAs(WsFrame::binary(chunks[i]))) << i;
    EXPECT_TRUE(frames[3].sameAs(WsFrame::text(R"({"type":"Finalize"})")));
    EXPECT_TRUE(frames[4].sameAs(WsFrame::text(R"({"type":"CloseStream"})")));
    EXPECT_EQ(frames[5].kind, WsFrame::Close);
    EXPECT_EQ(frames[5].closeCode, 1000);

    const auto timing = stream->finishTiming();
    EXPECT_FALSE(timing.ready);
    ASSERT_TRUE(timing.sent && timing.firstByte);
    EXPECT_LE(*timing.sent, *timing.firstByte);

    // Done: a second finish answers the same at once; cancel changes nothing; audio is dropped.
    EXPECT_EQ(finishInTask(stream).await().transcript, done.transcript);
    stream->cancel();
    stream->send(QByteArray(10, 'x'));
    EXPECT_EQ(finishInTask(stream).await().transcript, done.transcript);
}

TEST_F(DeepgramEngine, ANormalCloseWhileFinishingIsSuccessButNotWhileStreaming)
{
    ws.onFrame([](fakes::WsPeer& peer, const WsFrame& frame) {
        if (frame.data.contains("CloseStream")) {
            peer.sendText(finalResult);
            peer.close(1000);
        }
    });
    auto stream = engine().openStream(options);
    const auto success = finishInTask(stream).await();
    ASSERT_TRUE(success.transcript) << success.error.toStdString();
    EXPECT_EQ(success.transcript->text, QStringLiteral("Hello there."));

    // While streaming: the close is handed to the stream before finish() is (over the wire
    // the server's side may end before the client has read the close).
    DeepgramStream::MessageHandler message;
    DeepgramStream::CloseHandler close;
    const auto streaming = DeepgramStream::create(
        [&](DeepgramStream::MessageHandler onMessage, DeepgramStream::CloseHandler onClose) {
            message = std::move(onMessage);
            close = std::move(onClose);
            return DeepgramStream::Connection{{[](const QByteArray&) {}, [](const QString&) {}, [] {}}, [] {}};
        },
        QStringLiteral("nova-3-multi"), 6.0);
    message(R"({"type":"Metadata"})"); // ignored while streaming
    close(1000, QStringLiteral("done"));
    EXPECT_EQ(finishInTask(streaming).await().error, QStringLiteral("Connection closed: Deepgram: code 1000; done"));
}

TEST_F(DeepgramEngine, AServerErrorAndAnAbnormalCloseAreReportedTogether)
{
    const auto stream = engine().openStream(options);
    stream->send(QByteArray(320, '\1'));
    auto& peer = ws.peer();
    peer.sendText(finalResult);
    peer.sendText(R"({"type":"Error","variant":"INTERNAL","description":"model crashed"})");
    peer.sendText("not json at all");
    peer.close(1011, "internal error");
    const auto done = finishInTask(stream).await();
    EXPECT_EQ(done.error,
              QStringLiteral("Connection closed: Deepgram: code 1011; internal error; INTERNAL: model crashed"));
    // What was heard before the failure is still there for the caller to fall back on.
    ASSERT_TRUE(stream->currentTranscript());
    EXPECT_EQ(stream->currentTranscript()->text, QStringLiteral("Hello there."));
}

TEST_F(DeepgramEngine, CancelAndASecondFinishWhileOneWaits)
{
    const auto stream = engine().openStream(options);
    ASSERT_TRUE(ws.waitForHandshakes(1));
    const auto first = finishInTask(stream);
    ASSERT_TRUE(ws.waitForFrames(2)); // Finalize and CloseStream: the first finish is waiting
    EXPECT_EQ(finishInTask(stream).await().error, QStringLiteral("Protocol error: finish() called twice"));
    EXPECT_FALSE(first.isDone());
    stream->cancel();
    EXPECT_EQ(first.await().error, QStringLiteral("Cancelled"));
}

TEST_F(DeepgramEngine, NoKeyOpensNothing)
{
    test::EnvGuard noKey("DEEPGRAM_API_KEY", std::nullopt);
    try {
        engine().openStream(options);
        FAIL() << "a stream was opened";
    } catch (const STTError& error) {
        EXPECT_EQ(error.description(), QStringLiteral("Missing API key for Deepgram"));
    }
    EXPECT_FALSE(ws.waitForHandshakes(1, std::chrono::milliseconds(200)));
}

TEST_F(DeepgramBatch, PostsTheRecordingAsWavAndReadsTheReply)
{
    http.on("POST", QStringLiteral("/v1/listen"), fakes::Reply::json(R"({"results":{"channels":[{
        "detected_language":"es","alternatives":[{"transcript":" hola ","words":[{"word":"hola","start":0,"end":0.4}]}]}]}})"));
    const QByteArray pcm(6400, '\5');
    const auto transcript = engine().transcribe(pcm, options);
    EXPECT_EQ(transcript, (Transcript{QStringLiteral("hola"),
                                      {{QStringLiteral("hola"), std::nullopt, 0, 0.4, std::nullopt, std::nullopt}},
                                      {QStringLiteral("es")}, QStringLiteral("deepgram"), QStringLiteral("nova-3-multi"),
                                      STTMode::batch}));
    const auto request = http.requests().front();
    EXPECT_EQ(request.target, QByteArray("/v1/listen?model=nova-3&language=multi&smart_format=true&filler_words=true"
                                         "&keyterm=Acme&keyterm=New%20York"));
    EXPECT_EQ(request.header("authorization"), QByteArray("Token ") + key);
    EXPECT_EQ(request.header("content-type"), QByteArray("audio/wav"));
    EXPECT_EQ(request.body, PCM::wav(pcm, 16000));
}

TEST_F(DeepgramBatch, Failures)
{
    const QString body(400, u'b');
    http.on("POST", QStringLiteral("/v1/listen"), fakes::Reply::json(body.toUtf8(), 401));
    auto failure = [&] {
        try {
            engine().transcribe(QByteArray(320, '\1'), options);
        } catch (const Error& error) {
            return error.description();
        }
        return QString();
    };
    EXPECT_EQ(failure(), QStringLiteral("HTTP 401: ") + body.left(300));
    http.on("POST", QStringLiteral("/v1/listen"), fakes::Reply::text("<html>oops</html>"));
    EXPECT_TRUE(failure().startsWith(QStringLiteral("Protocol error: Deepgram: unparseable batch response (")));
    http.on("POST", QStringLiteral("/v1/listen"), fakes::Reply::json(R"({"results":{}})"));
    EXPECT_EQ(failure(), QStringLiteral("Protocol error: Deepgram: batch response has no results.channels"));

    http.clearRecords();
    test::EnvGuard noKey("DEEPGRAM_API_KEY", std::nullopt);
    EXPECT_EQ(failure(), QStringLiteral("Missing API key for Deepgram"));
    EXPECT_EQ(http.requestCount(), 0);
}
