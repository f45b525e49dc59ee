#include "controller_fixture.h"

#include "core/cleanup/model_endpoints.h"
#include "fakes/fake_http_server.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

// A live stream whose partial transcript the test sets.
struct Partial {
    std::mutex lock;
    QString text;
};

class PartialStream final : public STTStream {
public:
    explicit PartialStream(std::shared_ptr<Partial> partial)
        : m_partial(std::move(partial))
    {
    }
    void send(const QByteArray&) override {}
    Transcript finish() override { return current().value_or(transcript(QString())); }
    void cancel() override {}
    std::optional<Transcript> currentTranscript() override { return current(); }

private:
    std::optional<Transcript> current()
    {
        std::lock_guard guard(m_partial->lock);
        if (m_partial->text.isEmpty())
            return std::nullopt;
        return transcript(m_partial->text);
    }
    static Transcript transcript(const QString& text)
    {
        Transcript out = Transcript::empty(QStringLiteral("partial"), QStringLiteral("test"), STTMode::streaming);
        out.text = text;
        return out;
    }
    std::shared_ptr<Partial> m_partial;
};

class StreamingEngine final : public STTProvider {
public:
    explicit StreamingEngine(std::shared_ptr<Partial> partial)
        : m_partial(std::move(partial))
    {
    }
    QString id() const override { return QStringLiteral("apple/speech"); }
    QString displayName() const override { return QStringLiteral("Streaming"); }
    std::shared_ptr<STTStream> openStream(const STTOptions&) const override
    {
        return std::make_shared<PartialStream>(m_partial);
    }
    Transcript transcribe(const QByteArray&, const STTOptions&) const override { throw STTError::cancelled(); }

private:
    std::shared_ptr<Partial> m_partial;
};

// Runs the main thread and the capture queue a while without moving the clock.
bool stopsWithoutTime(ControllerFixture& f)
{
    for (int i = 0; i < 100 && f.microphone->isRunning(); ++i) {
        QThread::msleep(2);
        f.settle();
    }
    return !f.microphone->isRunning();
}

std::vector<float> tone(double seconds, float amplitude = 0.3f)
{
    std::vector<float> out(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = amplitude * float(std::sin(2 * std::numbers::pi * 200 * double(i) / 16000));
    return out;
}

struct StreamingFixture : ControllerFixture {
    std::shared_ptr<Partial> partial = std::make_shared<Partial>();

    explicit StreamingFixture(QString text)
        : ControllerFixture([](ControllerFixture&) {})
    {
        setPartial(std::move(text));
        Providers::registerSTT(QStringLiteral("apple/speech"), QStringLiteral("Streaming"),
                               [p = partial] { return std::make_shared<StreamingEngine>(p); });
    }
    void setPartial(QString text)
    {
        std::lock_guard guard(partial->lock);
        partial->text = std::move(text);
    }
    int speculations() const { return controller->session() ? controller->session()->speculations : -1; }
};

const QString longPartial = QStringLiteral("so I was thinking we could meet tomorrow after lunch");

// The focus read can hold the main thread up to a second: it comes after the microphone, and
// not at the key event, but once the hold is past its minimum; a release before that reads
// it then, before anything uses it.
TEST(ListeningTest, TheMicrophoneRunsBeforeTheFocusIsInspected)
{
    for (const double held : {0.3, 0.1}) {
        ControllerFixture f;
        std::optional<bool> microphoneAtInspection;
        f.field->setOnRead([&](const QString&) {
            if (!microphoneAtInspection)
                microphoneAtInspection = f.microphone->isRunning();
        });
        f.press(true);
        EXPECT_FALSE(microphoneAtInspection) << "the focus was read at the key event, held " << held;
        EXPECT_EQ(f.cues.value(0), QStringLiteral("start"));
        f.advance(held);
        if (held > TriggerMachine::Timing{}.minHold) {
            EXPECT_EQ(microphoneAtInspection, true) << "a slow accessibility answer would cost the first word";
        }
        f.press(false);
        if (held < TriggerMachine::Timing{}.minHold) {
            // A tap: its second press may come; nothing is read until the dictation's kind is known.
            EXPECT_FALSE(microphoneAtInspection);
            f.press(true);
            EXPECT_FALSE(microphoneAtInspection) << "read at the double tap's second press";
            f.press(false);
            f.advance(0.5);
            EXPECT_EQ(microphoneAtInspection, true) << "hands-free never read the focus";
        }
    }
}

// A stream that keeps what it is sent.
class KeepingStream final : public STTStream {
public:
    void send(const QByteArray& chunk) override { received += chunk; }
    Transcript finish() override { return Transcript::empty(QStringLiteral("kept"), QStringLiteral("test"), STTMode::streaming); }
    void cancel() override {}
    std::optional<Transcript> currentTranscript() override { return std::nullopt; }
    QByteArray received;
};

TEST(ListeningTest, AStreamOpenedAfterTheMicrophoneGetsEveryChunkOnceAndInOrder)
{
    PCMAccumulator pcm;
    auto stream = std::make_shared<KeepingStream>();
    pcm.append(QByteArrayLiteral("ab"));
    pcm.append(QByteArrayLiteral("c"));
    pcm.forward(stream);
    pcm.append(QByteArrayLiteral("de"));
    EXPECT_EQ(stream->received, QByteArrayLiteral("abcde"));
    EXPECT_EQ(pcm.copy(), QByteArrayLiteral("abcde"));
}

TEST(ListeningTest, OneSpeculativeCleanupPerPauseAndAtMostFour)
{
    StreamingFixture f(longPartial);
    f.press(true);
    ASSERT_TRUE(f.controller->session()->stream);
    for (int pause = 1; pause <= 5; ++pause) {
        f.speak(tone(0.3));
        f.advance(0.25);
        EXPECT_EQ(f.speculations(), std::min(pause - 1, 4)) << "too early in pause " << pause;
        f.advance(1.0); // a long pause starts one, not one per tick
        EXPECT_EQ(f.speculations(), std::min(pause, 4)) << "pause " << pause;
    }
    f.press(false);
}

TEST(ListeningTest, AShortFastPathPartialIsNotSpeculatedAndItsPauseIsUsedUp)
{
    StreamingFixture f(QStringLiteral("hello there"));
    f.press(true);
    f.speak(tone(0.3));
    f.advance(0.6);
    EXPECT_EQ(f.speculations(), 0);
    f.setPartial(longPartial);
    f.advance(0.6); // the same pause is not tried again
    EXPECT_EQ(f.speculations(), 0);
    f.speak(tone(0.3));
    f.advance(0.6);
    EXPECT_EQ(f.speculations(), 1);
    f.press(false);
}

TEST(ListeningTest, WithoutAStreamNothingIsSpeculatedAndQuietChunksLeaveTheVoiceMark)
{
    ControllerFixture f; // the scripted engine does not stream
    f.press(true);
    ASSERT_TRUE(f.controller->session());
    EXPECT_FALSE(f.controller->session()->stream);
    f.speak(tone(0.3));
    f.advance(0.6);
    EXPECT_EQ(f.controller->session()->speculations, 0);
    const double mark = f.controller->session()->voice->last();
    EXPECT_GT(mark, 0);
    // Just under -45 dBFS is no voice: a sine of that RMS level moves nothing.
    f.speak(tone(0.3, float(std::pow(10.0, -45.2 / 20) * std::sqrt(2.0))));
    EXPECT_EQ(f.controller->session()->voice->last(), mark);
    f.press(false);
}

TEST(ListeningTest, AMissingMicrophonePermissionOffersItsFix)
{
    ControllerFixture f([](ControllerFixture& f) {
        f.microphone->setStartError(QStringLiteral("denied"));
        f.microphone->setAuthorized(false);
    });
    f.press(true);
    ASSERT_TRUE(f.controller->notices().current());
    EXPECT_EQ(f.controller->notices().current()->title, PillNote::microphoneNotAllowed().title);
    ASSERT_TRUE(f.controller->notices().current()->button);
    EXPECT_EQ(f.controller->notices().current()->button->title, QStringLiteral("Open settings"));
    EXPECT_TRUE(f.cues.contains(QStringLiteral("error")));
    EXPECT_EQ(f.activities.last(), DictationController::Activity::idle);
}

TEST(ListeningTest, ALoudLastChunkKeepsTheMicrophoneOpenATenthLonger)
{
    struct Case {
        const char* name;
        std::vector<float> last;
        bool stillRecording;
    };
    const Case cases[] = {
        {"loud", tone(0.2), true},
        {"quiet", std::vector<float>(3200, 0.0f), false},
    };
    for (const Case& c : cases) {
        ControllerFixture f;
        f.press(true);
        f.speak(speechLike(1.0));
        f.advance(0.3);
        f.speak(c.last);
        f.press(false);
        // Without moving the clock: only the quiet release stops at once.
        EXPECT_EQ(stopsWithoutTime(f), !c.stillRecording) << c.name;
        f.advance(0.12);
        EXPECT_TRUE(stopsWithoutTime(f)) << c.name;
    }
}

// A model server that answers nothing: the cleanup started on the partial transcript in a
// pause is taken over at the release, and its hedge leaves the capped 0.7 s after it, the key
// still held when the release comes later; never 0.7 s after the release, nor at the release.
TEST(ListeningTest, TheSpeculationTakenOverIsHedgedAtItsTimeInAWholeDictation)
{
    // Seconds from the speculation to the release, and the bounds of the hedge's time after
    // the speculation (the server notes the virtual time a few steps of 10 ms late).
    const struct {
        double releaseAfter;
        double earliest;
        double latest;
    } cases[] = {{0.1, 0.62, 0.78}, {1.5, 0.62, 0.78}};
    for (const auto& c : cases) {
        fakes::FakeHttpServer models;
        std::mutex lock;
        QList<double> arrivals; // virtual seconds
        models.on("POST", QStringLiteral("/v1/responses"), [&](const fakes::RecordedRequest&) {
            {
                std::lock_guard guard(lock);
                arrivals.append(Clock::current().uptime());
            }
            fakes::Reply silent = fakes::Reply::text("", 200);
            silent.delayMs = 60000;
            return silent;
        });
        const auto arrived = [&] {
            std::lock_guard guard(lock);
            return arrivals;
        };
        EnvGuard openAIKey("OPENAI_API_KEY", QByteArrayLiteral("sk-test-0123456789abcdef"));
        StreamingFixture f(longPartial);
        TovikSettings::defaults().setString(ModelEndpoints::openAIBaseURLKey, models.url(QStringLiteral("/")).toString());
        TovikSettings::setCleanupCap(1.5);
        TovikSettings::setSttProviderID(QStringLiteral("apple/speech")); // the streaming engine, whatever key is set
        TovikSettings::setCleanupProviderID(QStringLiteral("openai/gpt-6-luna")); // a cleaner over the server
        f.settle(); // the controller takes in the new cleaner by itself
        ASSERT_TRUE(f.controller->cleaner());

        f.press(true);
        f.speak(speechLike(1.6)); // speech the voice check hears
        f.advance(0.6); // the pause starts the speculation
        ASSERT_TRUE(f.until([&] { return arrived().size() == 1; }, 0)) << f.log().toStdString();
        f.advance(arrived()[0] + c.releaseAfter - Clock::current().uptime());
        f.press(false);
        ASSERT_TRUE(f.until([&] { return arrived().size() >= 2; }, 2.0)) << f.log().toStdString();
        const QList<double> times = arrived();
        EXPECT_GE(times[1] - times[0], c.earliest) << "released " << c.releaseAfter << " s after";
        EXPECT_LE(times[1] - times[0], c.latest) << "released " << c.releaseAfter << " s after";
        f.advance(1.6); // the cap passes: local rules give the text
        EXPECT_EQ(arrived().size(), 2) << "a third request, released " << c.releaseAfter << " s after";
        // The cleanup ends on a worker that still reads this case's clock: the dictation is let
        // finish before the clock goes with the case.
        EXPECT_TRUE(f.until([&] { return !f.activities.isEmpty() && f.activities.last() == DictationController::Activity::idle; }))
            << f.log().toStdString();
    }
}

} // namespace
} // namespace tovik::test
