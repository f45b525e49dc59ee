// The streaming road end to end: a cloud engine's live stream (Deepgram's protocol, served
// by a local WebSocket server) gets the audio while the key is held and gives the final
// transcript at the release; a model endpoint (OpenAI's Responses stream, from a local HTTP
// server) cleans it; the text is pasted and the dictation stored.

#include "controller_fixture.h"

#include "core/cleanup/model_endpoints.h"
#include "core/providers/deepgram_provider.h"
#include "fakes/fake_model_endpoints.h"
#include "fakes/fake_websocket_server.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

const char* finalResult = R"({"type":"Results","start":0.0,"duration":2.0,"is_final":true,"channel":{"alternatives":[
    {"transcript":"so the meeting moved to three thirty tomorrow afternoon","words":[
    {"word":"so","punctuated_word":"So","start":0.3,"end":0.4},{"word":"the","punctuated_word":"the","start":0.4,"end":0.5},
    {"word":"meeting","punctuated_word":"meeting","start":0.5,"end":0.8},{"word":"moved","punctuated_word":"moved","start":0.8,"end":1.0},
    {"word":"to","punctuated_word":"to","start":1.2,"end":1.3},{"word":"three","punctuated_word":"three","start":1.3,"end":1.4},
    {"word":"thirty","punctuated_word":"thirty","start":1.4,"end":1.5},{"word":"tomorrow","punctuated_word":"tomorrow","start":1.5,"end":1.6},
    {"word":"afternoon","punctuated_word":"afternoon.","start":1.6,"end":1.7}]}]}})";

TEST(StreamingRoadTest, ACloudStreamAndAModelCleanupTypeTheText)
{
    fakes::FakeWebSocketServer engine;
    engine.onFrame([](fakes::WsPeer& peer, const fakes::WsFrame& frame) {
        if (frame.kind == fakes::WsFrame::Text && frame.data.contains("CloseStream")) {
            peer.sendText(finalResult);
            peer.sendText(R"({"type":"Metadata","request_id":"r1","duration":2.0})");
        }
    });
    fakes::FakeHttpServer models;
    models.on("POST", QStringLiteral("/v1/responses"),
              fakes::Reply::events(fakes::openAIAnswer({QStringLiteral("The meeting moved to 3:30 "),
                                                        QStringLiteral("tomorrow afternoon.")},
                                                       fakes::TokenUsage{120, 0, 12})));
    EnvGuard deepgramKey("DEEPGRAM_API_KEY", QByteArrayLiteral("dg-test-0123456789abcdef"));
    EnvGuard openAIKey("OPENAI_API_KEY", QByteArrayLiteral("sk-test-0123456789abcdef"));

    ControllerFixture f(ControllerFixture::RealTime{}, [&](ControllerFixture&) {
        Providers::registerSTT(QStringLiteral("deepgram/nova-3-multi"), QStringLiteral("Deepgram"), [] {
            return std::make_shared<DeepgramProvider>(QStringLiteral("nova-3"), QStringLiteral("multi"), false,
                                                      DeepgramProvider::codeSwitchingEndpointingMs, 6.0);
        });
        TovikSettings::setSttProviderID(QStringLiteral("deepgram/nova-3-multi"));
        TovikSettings::defaults().setString(QStringLiteral("deepgramHost"), QStringLiteral("http://127.0.0.1:%1").arg(engine.port()));
        TovikSettings::defaults().setString(ModelEndpoints::openAIBaseURLKey, models.url(QStringLiteral("/")).toString());
    });
    QStringList typed;
    f.poster.setOnPost([&](const platform::KeyStroke&) { typed.append(f.clipboard.plainText().value_or(QString())); });
    int saved = 0;
    QObject observer;
    QObject::connect(&AppNotifications::shared(), &AppNotifications::posted, &observer, [&](const QString&) { ++saved; });

    f.press(true);
    f.microphone->deliver(speechLike(), 160);
    f.advance(0.4);
    f.press(false);
    ASSERT_TRUE(f.until([&] { return saved > 0; }));

    ASSERT_EQ(typed.size(), 1) << f.log().toStdString();
    EXPECT_EQ(typed.first(), QStringLiteral("The meeting moved to 3:30 tomorrow afternoon."));
    EXPECT_EQ(f.engine->calls, 0); // the on-device engine was not needed
    const auto records = f.store->all();
    ASSERT_EQ(records.size(), 1);
    const DictationRecord& record = records.first();
    EXPECT_EQ(record.sttMode, QStringLiteral("streaming"));
    EXPECT_EQ(record.sttProvider, QStringLiteral("deepgram"));
    EXPECT_EQ(record.rawText, QStringLiteral("so the meeting moved to three thirty tomorrow afternoon"));
    EXPECT_EQ(record.cleanupPath, QStringLiteral("llm"));
    EXPECT_EQ(record.cleanupProvider, QStringLiteral("openai"));
    EXPECT_EQ(record.llmInputTokens, 120);
    EXPECT_EQ(record.insertionMode, QStringLiteral("pasted"));

    // The engine got the audio while the key was held, then the end of the stream.
    const auto handshakes = engine.handshakes();
    ASSERT_EQ(handshakes.size(), 1);
    EXPECT_EQ(handshakes.first().path, QStringLiteral("/v1/listen"));
    qsizetype audio = 0;
    for (const auto& frame : engine.frames())
        if (frame.kind == fakes::WsFrame::Binary)
            audio += frame.data.size();
    EXPECT_NEAR(double(audio), 64000, 1000);
    EXPECT_GE(models.requestCount(), 1);
    EXPECT_TRUE(f.log().contains(QStringLiteral("path=llm")));
}

} // namespace
} // namespace tovik::test
