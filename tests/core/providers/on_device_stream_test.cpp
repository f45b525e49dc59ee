// The on-device engine's live stream and its decoders, on recorded speech from Debian's
// pocketsphinx test data (skipped where the model or the recordings are not installed).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "core/audio/pcm.h"
#include "core/concurrency/task.h"
#include "core/concurrency/virtual_clock.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/on_device_stream.h"
#include "core/providers/pocketsphinx_recognizer.h"
#include "core/net/stt_error.h"

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

using namespace tovik;

namespace {

const QString librivox = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-");
const STTOptions options{{}, {QStringLiteral("en")}, 16000};

QByteArray recording(const char* id)
{
    QFile file(librivox + QString::fromLatin1(id) + QStringLiteral(".wav"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto audio = PCM::pcmFromWAV(file.readAll());
    return audio ? audio->pcm : QByteArray();
}

bool installed()
{
    return AppleSpeechProvider::isAvailable() && !recording("0880").isEmpty();
}

std::shared_ptr<PocketSphinxRecognizer> freshRecognizer()
{
    return std::make_shared<PocketSphinxRecognizer>(PocketSphinxRecognizer::defaultModelFolder());
}

// Sends the audio in 20 ms pieces, as the capture hands them on; odd sizes included.
void sendAll(STTStream& stream, const QByteArray& pcm, qsizetype from = 0, qsizetype to = -1)
{
    const qsizetype end = to < 0 ? pcm.size() : to;
    for (qsizetype at = from; at < end; at += 641)
        stream.send(pcm.mid(at, std::min<qsizetype>(641, end - at)));
}

template <class Predicate>
bool eventually(Predicate predicate, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

TEST(OnDeviceStream, PartialTextGrowsAndFinishGivesTheWholeDecodesWords)
{
    if (!installed())
        GTEST_SKIP() << "pocketsphinx model or test data not installed";
    const auto recognizer = freshRecognizer();
    const AppleSpeechProvider engine(QStringLiteral("en-US"), recognizer);
    const QByteArray take = recording("0870") + QByteArray(16000, '\0') + recording("0880");
    const Transcript whole = engine.transcribe(take, options);

    const auto stream = engine.openStream(options);
    EXPECT_FALSE(stream->currentTranscript());
    const qsizetype firstSentence = recording("0870").size() + 16000;
    sendAll(*stream, take, 0, firstSentence);
    // The first sentence is decoded while the second is still to come. A guess within an
    // utterance may still change; once the pause after the sentence ends it, it stands.
    std::optional<Transcript> partial;
    ASSERT_TRUE(eventually([&] {
        partial = stream->currentTranscript();
        return partial && partial->text.split(u' ').size() >= 10 && whole.text.startsWith(partial->text);
    })) << (partial ? partial->text.toStdString() : "no text");
    sendAll(*stream, take, firstSentence);
    const Transcript final = stream->finish();

    EXPECT_EQ(final.text, whole.text);
    EXPECT_EQ(final.words, whole.words);
    EXPECT_TRUE(final.text.startsWith(partial->text)) << partial->text.toStdString();
    EXPECT_TRUE(final.text.endsWith(QStringLiteral("young man"))) << final.text.toStdString();
    EXPECT_EQ(final.mode, STTMode::streaming);
    EXPECT_EQ(final.provider, QStringLiteral("apple"));
    EXPECT_EQ(final.languages, QStringList{QStringLiteral("en")});
    EXPECT_TRUE(stream->finishTiming().ready && stream->finishTiming().sent && stream->finishTiming().firstByte);
    for (qsizetype i = 1; i < final.words.size(); ++i)
        EXPECT_LE(final.words[i - 1].start, final.words[i].start) << i;
    EXPECT_EQ(recognizer->loadedDecoders(), 1); // the stream's decoder went back for the next
}

TEST(OnDeviceStream, CancelAndDropFreeTheDecoderAndTwoStreamsNeverShareOne)
{
    if (!installed())
        GTEST_SKIP() << "pocketsphinx model or test data not installed";
    const auto recognizer = freshRecognizer();
    const AppleSpeechProvider engine(QStringLiteral("en-US"), recognizer);
    const QByteArray speech = recording("0880");

    auto cancelled = engine.openStream(options);
    sendAll(*cancelled, speech);
    ASSERT_TRUE(eventually([&] { return cancelled->finishTiming().ready.has_value(); }));
    cancelled->cancel();
    EXPECT_THROW(cancelled->finish(), STTError);
    ASSERT_TRUE(eventually([&] { return recognizer->lentDecoders() == 0; }));
    auto dropped = engine.openStream(options);
    sendAll(*dropped, speech);
    ASSERT_TRUE(eventually([&] { return dropped->finishTiming().ready.has_value(); }));
    EXPECT_EQ(recognizer->lentDecoders(), 1);
    dropped.reset();
    ASSERT_TRUE(eventually([&] { return recognizer->lentDecoders() == 0; }));
    // The one decoder went back each time: the next dictation loads none.
    auto next = engine.openStream(options);
    sendAll(*next, speech);
    EXPECT_TRUE(next->finish().text.endsWith(QStringLiteral("young man")));
    EXPECT_EQ(recognizer->loadedDecoders(), 1);
    EXPECT_EQ(recognizer->lentDecoders(), 0);

    // A cancel while finish() waits answers it at once. Its decoder is borrowed first, so
    // that the wait below for none lent is not met before the borrowing.
    auto waiting = engine.openStream(options);
    sendAll(*waiting, speech);
    ASSERT_TRUE(eventually([&] { return waiting->finishTiming().ready.has_value(); }));
    const Task<Transcript> finishing = Task<Transcript>::run([waiting] { return waiting->finish(); });
    waiting->cancel();
    EXPECT_THROW(finishing.await(), STTError);

    // Two dictations at once each have a decoder of their own.
    ASSERT_TRUE(eventually([&] { return recognizer->lentDecoders() == 0; }));
    auto first = engine.openStream(options);
    auto second = engine.openStream(options);
    sendAll(*first, speech);
    sendAll(*second, speech);
    ASSERT_TRUE(eventually([&] { return first->finishTiming().ready && second->finishTiming().ready; }));
    EXPECT_EQ(recognizer->lentDecoders(), 2);
    const Task<Transcript> a = Task<Transcript>::run([first] { return first->finish(); });
    const Task<Transcript> b = Task<Transcript>::run([second] { return second->finish(); });
    EXPECT_EQ(a.await().text, b.await().text);
    EXPECT_EQ(recognizer->loadedDecoders(), 2);
    EXPECT_EQ(recognizer->lentDecoders(), 0);
}

// A recognizer whose model load waits for the test, and whose live recognition records
// how the audio reached it.
class SlowLoadRecognizer final : public SpeechRecognizer {
public:
    struct Seen {
        std::mutex mutex;
        std::vector<std::size_t> feeds; // samples per feed call
        std::size_t fedAtFinish = 0;
    };
    std::shared_ptr<Seen> seen = std::make_shared<Seen>();
    std::promise<void> loaded;
    std::shared_future<void> load = loaded.get_future().share();

    QStringList supportedLocales() const override { return {QStringLiteral("en-US")}; }
    bool supportsOnDeviceRecognition(const QString&) const override { return true; }
    SpeechAuthorization authorizationStatus() const override { return SpeechAuthorization::authorized; }
    SpeechAuthorization requestAuthorization() override { return SpeechAuthorization::authorized; }
    void prepare(const QString&) override {}
    void recognize(const RecognitionRequest&, Handler) override {}
    std::unique_ptr<LiveRecognition> startLive(const QString&, const QString&) override
    {
        load.wait();
        return std::make_unique<Live>(seen);
    }

private:
    class Live final : public LiveRecognition {
    public:
        explicit Live(std::shared_ptr<Seen> seen)
            : m_seen(std::move(seen))
        {
        }
        void feed(std::span<const std::int16_t> samples) override
        {
            std::lock_guard lock(m_seen->mutex);
            m_seen->feeds.push_back(samples.size());
        }
        QString partialText() const override { return {}; }
        RecognitionResult finish() override
        {
            std::lock_guard lock(m_seen->mutex);
            for (const std::size_t count : m_seen->feeds)
                m_seen->fedAtFinish += count;
            return RecognitionResult{true, QStringLiteral("done"), {}};
        }

    private:
        std::shared_ptr<Seen> m_seen;
    };
};

TEST(OnDeviceStream, AudioThatPiledUpBehindTheLoadIsFedInOnePieceBeforeTheFinish)
{
    const auto recognizer = std::make_shared<SlowLoadRecognizer>();
    OnDeviceStream stream(recognizer, QStringLiteral("en-US"), QStringLiteral("en"));
    // Two seconds of capture buffers (10 ms each, one odd-sized) while the model loads.
    QByteArray all;
    for (int i = 0; i < 200; ++i) {
        const QByteArray buffer(i == 7 ? 321 : i == 8 ? 319 : 320, char(i));
        all += buffer;
        stream.send(buffer);
    }
    recognizer->loaded.set_value();
    EXPECT_EQ(stream.finish().text, QStringLiteral("done"));
    std::lock_guard lock(recognizer->seen->mutex);
    EXPECT_EQ(recognizer->seen->feeds, std::vector<std::size_t>{std::size_t(all.size() / 2)});
    EXPECT_EQ(recognizer->seen->fedAtFinish, std::size_t(all.size() / 2));
}

TEST(OnDeviceStream, AModelMissingForTheLocaleFailsAtFinish)
{
    auto recognizer = std::make_shared<PocketSphinxRecognizer>(QStringLiteral("/nonexistent"));
    OnDeviceStream stream(recognizer, QStringLiteral("en-US"), QStringLiteral("en"));
    stream.send(QByteArray(3200, '\0'));
    try {
        stream.finish();
        FAIL() << "finished without a model";
    } catch (const STTError& error) {
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("Protocol error: On-device speech: The speech model is not installed")))
            << error.description().toStdString();
    }
}

TEST(OnDeviceModel, LoadedWhileDictationsFollowAndFreedAfterIdleMinutes)
{
    if (!installed())
        GTEST_SKIP() << "pocketsphinx model or test data not installed";
    VirtualClock clock;
    ScopedClock scoped(clock);
    const auto recognizer = freshRecognizer();
    const AppleSpeechProvider engine(QStringLiteral("en-US"), recognizer);
    const QByteArray speech = recording("0880");
    EXPECT_EQ(recognizer->loadedDecoders(), 0);
    auto dictate = [&] {
        auto stream = engine.openStream(options);
        sendAll(*stream, speech);
        stream->finish();
    };

    dictate();
    EXPECT_EQ(recognizer->loadedDecoders(), 1);
    ASSERT_TRUE(clock.waitForTimers(1));
    clock.advance(PocketSphinxPool::defaultIdleSeconds - 10);
    dictate(); // a dictation within the idle time keeps the model and starts the wait again
    clock.advance(PocketSphinxPool::defaultIdleSeconds - 1);
    EXPECT_EQ(recognizer->loadedDecoders(), 1);
    clock.advance(1);
    EXPECT_EQ(recognizer->loadedDecoders(), 0);

    // A lent decoder is never freed, however long the dictation.
    auto stream = engine.openStream(options);
    sendAll(*stream, speech);
    ASSERT_TRUE(eventually([&] { return recognizer->loadedDecoders() == 1 && stream->finishTiming().ready; }));
    clock.advance(PocketSphinxPool::defaultIdleSeconds * 2);
    EXPECT_EQ(recognizer->loadedDecoders(), 1);
    EXPECT_TRUE(stream->finish().text.endsWith(QStringLiteral("young man")));
}

// Recorded English on desktops of other languages: each case runs this program again under
// the desktop's locale, since the desktop's language is read once per process.
TEST(OnDeviceDesktop, RecordedEnglishIsTranscribedOnEveryDesktop)
{
    if (!installed())
        GTEST_SKIP() << "pocketsphinx model or test data not installed";
    struct Case {
        const char* desktop;
        const char* chosen; // empty: none
    };
    const Case cases[] = {
        {"de_DE.UTF-8", ""}, {"fr_FR.UTF-8", ""}, {"C", ""}, {"en_GB.UTF-8", ""},
        {"de_DE.UTF-8", "de-DE"}, {"en_US.UTF-8", "es-ES"},
    };
    for (const auto& c : cases) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child runs one case: ctest's shard of this program would leave it none.
        for (const char* name : {"LANGUAGE", "LC_MESSAGES", "LANG", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.desktop));
        environment.insert(QStringLiteral("TOVIK_TEST_CHOSEN_LOCALE"), QString::fromLatin1(c.chosen));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=OnDeviceDesktopChild.*"), QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForFinished(120000)) << c.desktop;
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << c.desktop << " " << c.chosen << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
}

TEST(OnDeviceDesktopChild, DISABLED_TranscribesUnderThisDesktop)
{
    const QString chosen = qEnvironmentVariable("TOVIK_TEST_CHOSEN_LOCALE");
    const AppleSpeechProvider engine(chosen.isEmpty() ? std::nullopt : std::optional(chosen), PocketSphinxRecognizer::shared());
    const QByteArray speech = recording("0880");
    auto stream = engine.openStream(options);
    sendAll(*stream, speech);
    const Transcript live = stream->finish();
    EXPECT_TRUE(live.text.endsWith(QStringLiteral("young man"))) << live.text.toStdString();
    EXPECT_EQ(live.languages, QStringList{QStringLiteral("en")});
    EXPECT_EQ(engine.transcribe(speech, options).text, live.text);
}
