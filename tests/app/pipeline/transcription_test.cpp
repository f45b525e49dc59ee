// The transcription of one recording: the live stream, then a recovery run with the
// engine the session was recorded for, then (after a network failure of a dictation) the
// on-device engine.

#include "controller_fixture.h"

#include "core/audio/pcm.h"
#include "core/cleanup/model_endpoints.h"
#include "core/pipeline/vad.h"
#include "core/providers/apple_speech_provider.h"

#include "fakes/fake_http_server.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

// A live stream that gives a text or fails at the end, with its own timing.
class EndingStream final : public STTStream {
public:
    EndingStream(std::optional<QString> text, STTError failure, STTFinishTiming timing)
        : m_text(std::move(text))
        , m_failure(std::move(failure))
        , m_timing(timing)
    {
    }
    void send(const QByteArray&) override {}
    Transcript finish() override
    {
        if (!m_text)
            throw m_failure;
        Transcript transcript = Transcript::empty(QStringLiteral("cloud"), QStringLiteral("live"), STTMode::streaming);
        transcript.text = *m_text;
        return transcript;
    }
    void cancel() override {}
    STTFinishTiming finishTiming() override { return m_timing; }

private:
    std::optional<QString> m_text;
    STTError m_failure;
    STTFinishTiming m_timing;
};

// A cloud engine for the recovery run: a text, or a failure.
std::shared_ptr<ScriptedEngine> cloudEngine(std::shared_ptr<ScriptedEngine::Script> script)
{
    return std::make_shared<ScriptedEngine>(
        std::move(script), ScriptedEngine::Names{QStringLiteral("cloud/test"), QStringLiteral("Cloud"),
                                                 QStringLiteral("cloud"), QStringLiteral("batch")});
}

TEST(TranscriptionTest, StreamThenRecoveryThenTheOnDeviceEngine)
{
    enum class Stream { none, gives, throws };
    struct Case {
        const char* name;
        Stream stream;
        bool cloudProvider; // the session was recorded for the cloud engine (else: none)
        std::optional<STTError> cloudError; // the cloud engine fails so (else it gives "recovered")
        std::optional<STTError> onDeviceError;
        std::optional<QString> streamError;
        bool command;
        // Expected.
        std::optional<QString> text;
        std::optional<STTMode> mode;
        std::optional<QString> error;
        bool offline;
        int cloudCalls;
        int onDeviceCalls;
    };
    const STTError reset = STTError::connectionClosed(QStringLiteral("reset"));
    const Case cases[] = {
        {"an empty stream ends it", Stream::gives, true, {}, {}, {}, false, QString(), STTMode::streaming, {}, false, 0, 0},
        {"a failed stream is recovered", Stream::throws, true, {}, {}, {}, false, QStringLiteral("recovered"), STTMode::batch,
         reset.description(), false, 1, 0},
        {"offline without stream or engine", Stream::none, false, {}, {}, QStringLiteral("Timed out"), false,
         QStringLiteral("hello there"), STTMode::batch, QStringLiteral("Timed out"), true, 0, 1},
        {"a command never goes on-device", Stream::none, false, {}, {}, QStringLiteral("Timed out"), true, {}, {},
         QStringLiteral("Timed out"), false, 0, 0},
        {"the cloud is unreachable", Stream::throws, true, STTError::timeout(), {}, {}, false, QStringLiteral("hello there"),
         STTMode::batch, QStringLiteral("Timed out"), true, 1, 1},
        {"the on-device engine fails too", Stream::throws, true, STTError::timeout(), STTError::protocolError(QStringLiteral("no model")),
         {}, false, {}, STTMode::streaming, QStringLiteral("Timed out"), false, 1, 1},
        {"a service error is not a network failure", Stream::throws, true, STTError::http(500, QStringLiteral("boom")), {}, {},
         false, {}, STTMode::streaming, QStringLiteral("HTTP 500: boom"), false, 1, 0},
    };
    for (const Case& c : cases) {
        auto cloud = std::make_shared<ScriptedEngine::Script>();
        cloud->text = QStringLiteral("recovered");
        cloud->error = c.cloudError;
        ControllerFixture f([&](ControllerFixture& f) {
            Providers::registerSTT(QStringLiteral("cloud/test"), QStringLiteral("Cloud"),
                                   [cloud] { return cloudEngine(cloud); });
            f.engine->error = c.onDeviceError;
        });
        if (!AppleSpeechProvider::isAvailable())
            GTEST_SKIP() << "no on-device speech model";
        auto session = std::make_shared<DictationSession>(1.0, AppContext{});
        session->command = c.command;
        session->streamError = c.streamError;
        if (c.cloudProvider)
            session->provider = Providers::stt(QStringLiteral("cloud/test"));
        const STTFinishTiming streamTiming{1.2, 3.1, 3.2};
        if (c.stream != Stream::none)
            session->stream = std::make_shared<EndingStream>(c.stream == Stream::gives ? std::optional(QString()) : std::nullopt,
                                                             reset, streamTiming);
        // Quiet before the speech: the cloud engine gets it cut, the on-device engine whole.
        std::vector<float> speech(3 * 16000, 0.0f);
        const std::vector<float> words = speechLike();
        speech.insert(speech.end(), words.begin(), words.end());
        const QByteArray recording = PCM::dataFromFloats(speech);
        const double start = Clock::current().uptime();

        const DictationController::Transcription result = f.controller->transcribe(session, recording).await();
        DictationController::apply(*session, result);

        EXPECT_EQ(result.transcript.has_value(), c.text.has_value()) << c.name;
        if (result.transcript && c.text) {
            EXPECT_EQ(result.transcript->text, *c.text) << c.name;
        }
        EXPECT_EQ(result.mode, c.mode) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(session->offline, c.offline) << c.name;
        EXPECT_EQ(cloud->calls, c.cloudCalls) << c.name;
        EXPECT_EQ(f.engine->calls, c.onDeviceCalls) << c.name;
        if (c.cloudCalls > 0) {
            EXPECT_EQ(cloud->received, VAD::compact(recording, 0.3, 1.5)) << c.name;
        }
        if (c.onDeviceCalls > 0) {
            EXPECT_EQ(f.engine->received, recording) << c.name;
        }
        if (c.stream == Stream::gives) {
            EXPECT_EQ(session->sttTiming, streamTiming) << c.name;
        }
        if (c.stream == Stream::throws && c.mode == STTMode::batch && !c.offline) {
            // The recovery made no HTTP request: sent is its start, ready stays the stream's.
            EXPECT_EQ(session->sttTiming.ready, streamTiming.ready) << c.name;
            EXPECT_EQ(session->sttTiming.sent, start) << c.name;
            EXPECT_FALSE(session->sttTiming.firstByte) << c.name;
        }
    }
}

TEST(TranscriptionTest, AnUnreachableCloudIsTypedOnTheDeviceWithRulesAndANotice)
{
    if (!AppleSpeechProvider::isAvailable())
        GTEST_SKIP() << "no on-device speech model";
    auto cloud = std::make_shared<ScriptedEngine::Script>();
    cloud->error = STTError::timeout();
    // A key makes the chosen cloud engine the active one; the model stays local and unused.
    EnvGuard openAIKey("OPENAI_API_KEY", QByteArrayLiteral("sk-test-0123456789abcdef"));
    fakes::FakeHttpServer models;
    ControllerFixture f([&](ControllerFixture&) {
        Providers::registerSTT(QStringLiteral("cloud/test"), QStringLiteral("Cloud"),
                               [cloud] { return cloudEngine(cloud); });
        TovikSettings::setSttProviderID(QStringLiteral("cloud/test"));
        TovikSettings::defaults().setString(ModelEndpoints::openAIBaseURLKey, models.url(QStringLiteral("/")).toString());
    });
    QStringList typed;
    f.poster.setOnPost([&](const platform::KeyStroke&) { typed.append(f.clipboard.plainText().value_or(QString())); });

    f.dictate(speechLike());

    ASSERT_EQ(typed.size(), 1);
    EXPECT_EQ(cloud->calls, 1);
    EXPECT_EQ(f.engine->calls, 1);
    const auto records = f.store->all();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().insertionMode, QStringLiteral("pasted"));
    EXPECT_FALSE(records.first().error); // the network failure came with a transcript
    EXPECT_NE(records.first().cleanupPath, QStringLiteral("llm"));
    for (const auto& request : models.requests()) // the warm-up at key-down is no cleanup
        EXPECT_NE(request.method, QByteArrayLiteral("POST")) << request.path.toStdString();
    ASSERT_TRUE(f.controller->notices().current());
    EXPECT_EQ(f.controller->notices().current()->title, QStringLiteral("You’re offline"));
    EXPECT_EQ(f.controller->notices().current()->detail,
              QStringLiteral("Typed on your computer, without enhanced accuracy. It comes back when you’re online."));
    EXPECT_EQ(f.controller->notices().current()->duration, 6.0);
    EXPECT_TRUE(f.log().contains(QStringLiteral("Offline: transcribed with the on device model")));
}

} // namespace
} // namespace tovik::test
