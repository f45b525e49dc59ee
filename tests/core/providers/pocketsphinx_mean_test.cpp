// The cepstral mean a live take of the on-device engine starts from and refines, on recorded
// speech from Debian's pocketsphinx test data (skipped where it is not installed).

#include <gtest/gtest.h>

#include "core/audio/pcm.h"
#include "core/concurrency/virtual_clock.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/cepstral_mean_file.h"
#include "core/providers/librivox_recording.h"
#include "core/providers/pocketsphinx_decoder.h"
#include "core/providers/pocketsphinx_recognizer.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <thread>

using namespace tovik;

namespace {

const QString english = QStringLiteral("en-US");

bool installed()
{
    return AppleSpeechProvider::isAvailable() && !test::librivoxRecording("0880").empty();
}

PocketSphinxModel englishModel()
{
    return PocketSphinxModel::inFolder(PocketSphinxRecognizer::defaultModelFolder() + QStringLiteral("/en-us"),
                                       QStringLiteral("en-us"));
}

// Feeds the take in 20 ms pieces, as the capture hands them on.
void feedLive(LiveRecognition& live, const std::vector<std::int16_t>& samples)
{
    for (std::size_t at = 0; at < samples.size(); at += 320)
        live.feed(std::span(samples).subspan(at, std::min<std::size_t>(320, samples.size() - at)));
}

} // namespace

TEST(PocketSphinxMean, AShortTakeIsDecodedWhileItIsSpokenWithOrWithoutAStoredMean)
{
    if (!installed())
        GTEST_SKIP() << "pocketsphinx model or test data not installed";
    PocketSphinxDecoder decoder(englishModel());
    // "he was not an ill disposed young man": 1.6 s of it, far from two seconds of voice.
    std::vector<std::int16_t> take = test::librivoxRecording("0880");
    take.resize(16000 * 16 / 10);
    // The mean the last take ended with, and none (the first take on a microphone).
    const std::vector<float> starts[] = {decoder.decode(test::librivoxRecording("0870")).mean, {}};
    for (const auto& start : starts) {
        decoder.begin(start);
        for (std::size_t at = 0; at < take.size(); at += 320)
            decoder.feed(std::span(take).subspan(at, 320));
        EXPECT_TRUE(decoder.partialText().startsWith(QStringLiteral("he"))) << decoder.partialText().toStdString();
        EXPECT_FALSE(decoder.end().text.isEmpty());
    }
}

TEST(PocketSphinxMean, ALiveTakeStartsFromTheLastOnesMeanAndTheSameStartGivesTheSameWords)
{
    if (!installed())
        GTEST_SKIP() << "pocketsphinx model or test data not installed";
    PocketSphinxRecognizer recognizer(PocketSphinxRecognizer::defaultModelFolder());
    EXPECT_TRUE(recognizer.lastMean(english).empty());
    auto first = recognizer.startLive(english);
    feedLive(*first, test::librivoxRecording("0870"));
    first->finish();
    const std::vector<float> kept = recognizer.lastMean(english);
    ASSERT_EQ(kept.size(), 13u);

    const auto speech = test::librivoxRecording("0880");
    auto second = recognizer.startLive(english);
    feedLive(*second, speech);
    const RecognitionResult live = second->finish();
    EXPECT_NE(recognizer.lastMean(english), kept);

    PocketSphinxDecoder decoder(englishModel());
    const auto whole = decoder.decode(speech, kept);
    EXPECT_EQ(live.text, whole.text);
    EXPECT_EQ(live.words, whole.words);
    EXPECT_TRUE(live.text.endsWith(QStringLiteral("young man"))) << live.text.toStdString();
    EXPECT_EQ(whole.mean, recognizer.lastMean(english));
}

TEST(PocketSphinxMean, AFarStartIsRefinedByTheTakesOwnSpeech)
{
    if (!installed())
        GTEST_SKIP() << "pocketsphinx model or test data not installed";
    PocketSphinxDecoder decoder(englishModel());
    std::vector<std::int16_t> speech = test::librivoxRecording("0870");
    const auto second = test::librivoxRecording("0880");
    speech.insert(speech.end(), 16000, 0);
    speech.insert(speech.end(), second.begin(), second.end());
    // The mean the take ends with from the model's start.
    const std::vector<float> own = decoder.decode(speech).mean;
    ASSERT_EQ(own.size(), 13u);
    // A microphone 25 dB louder than this one: the energy coefficient far off.
    std::vector<float> far = own;
    far[0] += 6;
    const auto decoded = decoder.decode(speech, far);
    ASSERT_EQ(decoded.mean.size(), 13u);
    EXPECT_LT(std::abs(decoded.mean[0] - own[0]), 3) << decoded.mean[0] << " against " << own[0];
    // By the second sentence the mean is the voice's own.
    EXPECT_TRUE(decoded.text.endsWith(QStringLiteral("young man"))) << decoded.text.toStdString();
}

TEST(PocketSphinxMean, TheMeanOutlivesTheFreedDecodersAndARecordingLeavesItAlone)
{
    if (!installed())
        GTEST_SKIP() << "pocketsphinx model or test data not installed";
    VirtualClock clock;
    ScopedClock scoped(clock);
    const auto recognizer = std::make_shared<PocketSphinxRecognizer>(PocketSphinxRecognizer::defaultModelFolder());
    auto live = recognizer->startLive(english);
    feedLive(*live, test::librivoxRecording("0880"));
    live->finish();
    live.reset();
    const std::vector<float> kept = recognizer->lastMean(english);
    ASSERT_FALSE(kept.empty());
    ASSERT_TRUE(clock.waitForTimers(1));
    clock.advance(PocketSphinxPool::defaultIdleSeconds);
    EXPECT_EQ(recognizer->loadedDecoders(), 0);
    EXPECT_EQ(recognizer->lastMean(english), kept);

    // The next dictation loads a decoder again and starts from the kept mean.
    const auto speech = test::librivoxRecording("0870");
    auto reloaded = recognizer->startLive(english);
    EXPECT_EQ(recognizer->loadedDecoders(), 1);
    feedLive(*reloaded, speech);
    const RecognitionResult afterPause = reloaded->finish();
    reloaded.reset();
    PocketSphinxDecoder decoder(englishModel());
    EXPECT_EQ(afterPause.text, decoder.decode(speech, kept).text);
    const std::vector<float> keptAfterPause = recognizer->lastMean(english);

    // A recording (the retry queue, a recovery run) is decoded from the model's mean.
    const auto other = test::librivoxRecording("0930");
    const AppleSpeechProvider engine(english, recognizer);
    const QByteArray pcm(reinterpret_cast<const char*>(other.data()), qsizetype(other.size() * 2));
    const STTOptions options{{}, {QStringLiteral("en")}, 16000};
    const Transcript transcribed = engine.transcribe(pcm, options);
    EXPECT_FALSE(transcribed.text.isEmpty());
    EXPECT_EQ(recognizer->lastMean(english), keptAfterPause);
}

TEST(CepstralMeanFile, KeepsEachLocaleAndMicrophoneAndSkipsWhatItCannotRead)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("means.json"));
    EXPECT_TRUE(CepstralMeanFile::read(path).empty());
    const CepstralMeanFile::Means means{
        {{english, QStringLiteral("USB headset")}, {1.5f, -0.25f, 3.0f}},
        {{english, QString()}, {2.0f, 0.5f, -1.0f}},
    };
    ASSERT_TRUE(CepstralMeanFile::write(path, means));
    EXPECT_EQ(CepstralMeanFile::read(path), means);
    EXPECT_FALSE(CepstralMeanFile::write(folder.filePath(QStringLiteral("missing/means.json")), means));
    EXPECT_EQ(CepstralMeanFile::read(path), means); // a failed write leaves the good file alone

    const struct {
        const char* content;
        std::size_t kept;
    } damaged[] = {
        {"", 0},
        {"not json", 0},
        {R"({"means": {"locale": "en-US"}})", 0},
        {R"({"means": [{"locale": "en-US", "microphone": "a", "mean": [1, "x", 3]},
                       {"locale": "en-US", "microphone": "b", "mean": []},
                       {"locale": "en-US", "microphone": "c", "mean": [1, 2]}]})", 1},
    };
    for (const auto& file : damaged) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file.content);
        out.close();
        EXPECT_EQ(CepstralMeanFile::read(path).size(), file.kept) << file.content;
    }
}

TEST(PocketSphinxMean, ARecognizerStartedLaterBeginsFromTheMeanTheLastRunLeftForItsMicrophone)
{
    if (!installed())
        GTEST_SKIP() << "pocketsphinx model or test data not installed";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("means.json"));
    const QString microphone = QStringLiteral("USB headset");
    std::vector<float> kept;
    {
        const auto lastRun = std::make_shared<PocketSphinxRecognizer>(PocketSphinxRecognizer::defaultModelFolder(),
                                                                      PocketSphinxPool::defaultIdleSeconds, path);
        auto live = lastRun->startLive(english, microphone);
        feedLive(*live, test::librivoxRecording("0880"));
        live->finish();
        kept = lastRun->lastMean(english, microphone);
        ASSERT_EQ(kept.size(), 13u);
        EXPECT_TRUE(lastRun->lastMean(english).empty());
        // Saved on a worker, after the text.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (CepstralMeanFile::read(path).size() != 1 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const PocketSphinxRecognizer started(PocketSphinxRecognizer::defaultModelFolder(), PocketSphinxPool::defaultIdleSeconds,
                                         path);
    EXPECT_EQ(started.lastMean(english, microphone), kept);
    EXPECT_TRUE(started.lastMean(english, QStringLiteral("Built-in microphone")).empty());
}
