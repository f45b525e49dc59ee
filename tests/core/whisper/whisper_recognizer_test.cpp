#include "core/audio/pcm.h"
#include "core/concurrency/virtual_clock.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/legacy_speech.h"
#include "core/providers/on_device_recognizer.h"
#include "core/whisper/speech_span.h"
#include "core/whisper/whisper_error.h"
#include "core/whisper/whisper_recognizer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <optional>
#include <mutex>
#include <thread>

namespace tovik::whisper {
namespace {

// Audio made of tones (standing in for speech) and silence, at 16 kHz.
class Take {
public:
    Take& voice(double seconds, float level = 0.2f)
    {
        for (int i = 0; i < int(seconds * sampleRate); ++i)
            m_samples.push_back(level * float(std::sin(2 * M_PI * 220 * m_samples.size() / sampleRate))
                                * (0.6f + 0.4f * float(std::sin(2 * M_PI * 3 * m_samples.size() / sampleRate))));
        return *this;
    }
    Take& quiet(double seconds)
    {
        for (int i = 0; i < int(seconds * sampleRate); ++i)
            m_samples.push_back(0.0005f * float((i * 7919) % 200 - 100) / 100.0f);
        return *this;
    }
    const std::vector<float>& samples() const { return m_samples; }
    std::vector<std::int16_t> pcm() const
    {
        std::vector<std::int16_t> out;
        for (float s : m_samples)
            out.push_back(std::int16_t(std::lround(s * 32767)));
        return out;
    }

private:
    std::vector<float> m_samples;
};

// Answers every decode with the length it was given, so tests see what reached the model.
class ScriptedEngine final : public WhisperEngine {
public:
    DecodeResult decode(std::span<const float> samples, const DecodeOptions& options) const override
    {
        std::lock_guard lock(mutex);
        DecodeResult result;
        if (options.window == DecodeOptions::Window::guess) {
            // A guess of the stretch so far, told apart by its one token.
            guesses.push_back(double(samples.size()) / sampleRate);
            result.tokens = {int(guesses.size())};
            result.text = QStringLiteral(" guess");
            return result;
        }
        lengths.push_back(double(samples.size()) / sampleRate);
        drafts.push_back(options.draft);
        language = options.language;
        result.text = QStringLiteral(" piece%1").arg(lengths.size());
        result.noSpeechProbability = silentAnswers ? 0.9f : 0.01f;
        result.averageLogProbability = silentAnswers ? -1.5f : -0.2f;
        return result;
    }
    QStringList languages() const override { return codes; }
    std::vector<int> prompt(const QStringList&) const override { return {}; }
    void unmapWeights() const override { ++unmaps; }
    void mapWeights() const override { ++maps; }

    QStringList codes{QStringLiteral("en")};
    mutable std::atomic<int> maps = 0, unmaps = 0;
    bool silentAnswers = false;
    mutable std::mutex mutex;
    mutable std::vector<double> lengths;
    mutable std::vector<double> guesses;
    mutable std::vector<std::vector<int>> drafts;
    mutable QString language;
};

struct Rig {
    std::shared_ptr<ScriptedEngine> engine = std::make_shared<ScriptedEngine>();
    std::atomic<int> loads = 0;
    bool present = true;
    QString path = QStringLiteral("/models/tiny");
    VirtualClock clock;
    ScopedClock scoped{clock};
    WhisperRecognizer recognizer{
        [this]() -> std::optional<ModelFolder> {
            if (!present)
                return std::nullopt;
            return ModelFolder{path, {}, Precision::f16};
        },
        [this](const ModelFolder&) {
            ++loads;
            return std::static_pointer_cast<const WhisperEngine>(engine);
        },
        [this](const ModelFolder&) { return engine->codes; }};
};

TEST(SpeechSpan, FindsTheSpokenPartAndNothingInQuiet)
{
    Take take;
    take.quiet(2).voice(1.5).quiet(3);
    const auto span = speechSpan(take.samples());
    ASSERT_TRUE(span);
    EXPECT_NEAR(double(span->begin) / sampleRate, 1.7, 0.1);
    EXPECT_NEAR(double(span->end) / sampleRate, 3.8, 0.1);

    Take silent;
    silent.quiet(4);
    EXPECT_FALSE(speechSpan(silent.samples()));
    EXPECT_FALSE(speechSpan({}));
}

TEST(SpeechSpan, SegmentsEndInAPauseAfterEnoughSpeech)
{
    struct Case {
        const char* name;
        Take take;
        std::optional<double> end; // seconds
    };
    Case cases[] = {
        {"a pause after enough speech", Take().voice(2.5).quiet(0.6), 2.7},
        {"too little speech before the pause", Take().voice(1.0).quiet(0.6), std::nullopt},
        {"a pause too short yet", Take().voice(2.5).quiet(0.2), std::nullopt},
        {"speech that goes on", Take().voice(3.0), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto end = segmentEnd(c.take.samples());
        ASSERT_EQ(end.has_value(), c.end.has_value());
        if (end) {
            EXPECT_NEAR(double(*end) / sampleRate, *c.end, 0.1);
        }
    }
    // A segment that never pauses is cut before it outgrows the window.
    Take long_;
    long_.voice(21);
    const auto cut = segmentEnd(long_.samples());
    ASSERT_TRUE(cut);
    EXPECT_GT(double(*cut) / sampleRate, 15.9);
    EXPECT_LE(*cut, long_.samples().size());
}

TEST(SpeechSpan, LongAudioIsSplitIntoWindowsThatCoverIt)
{
    Take take;
    for (int i = 0; i < 10; ++i)
        take.voice(6).quiet(0.5);
    const auto pieces = windowPieces(take.samples());
    ASSERT_GE(pieces.size(), 3u);
    EXPECT_EQ(pieces.front().begin, 0u);
    EXPECT_EQ(pieces.back().end, take.samples().size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_LE(pieces[i].size(), std::size_t(28 * sampleRate));
        if (i > 0) {
            EXPECT_EQ(pieces[i].begin, pieces[i - 1].end);
        }
    }
}

TEST(WhisperRecognizer, LiveTranscribesFinishedStretchesWhileTheUserSpeaks)
{
    Rig rig;
    auto live = rig.recognizer.startLive(QStringLiteral("en-US"));
    const auto first = Take().quiet(0.5).voice(3).quiet(0.8).pcm();
    for (std::size_t at = 0; at < first.size(); at += 1600)
        live->feed(std::span(first).subspan(at, std::min<std::size_t>(1600, first.size() - at)));
    // The first stretch is done before the release.
    ASSERT_EQ(rig.engine->lengths.size(), 1u);
    EXPECT_EQ(live->partialText(), QStringLiteral("piece1"));
    // While the user speaks, the stretch under way is guessed about once a second.
    EXPECT_GE(rig.engine->guesses.size(), 2u);
    EXPECT_LE(rig.engine->guesses.size(), 4u);
    const std::size_t guessed = rig.engine->guesses.size();
    EXPECT_EQ(rig.engine->drafts[0], std::vector<int>{int(guessed)}) << "its decode had the last guess";
    live->feed(Take().voice(1.5).pcm());
    ASSERT_EQ(rig.engine->guesses.size(), guessed + 1);
    EXPECT_GE(rig.engine->guesses.back(), 1.5) << "all of the stretch so far";
    // A stretch that ends in a pause is not guessed: its decode may be due.
    live->feed(Take().voice(0.6).quiet(0.25).pcm());
    EXPECT_EQ(rig.engine->guesses.size(), guessed + 1);
    const RecognitionResult result = live->finish();
    ASSERT_EQ(rig.engine->lengths.size(), 2u);
    // The release paid only for the last stretch, with its guess as the draft.
    EXPECT_LT(rig.engine->lengths[1], 3.0);
    EXPECT_EQ(rig.engine->drafts[1], std::vector<int>{int(guessed + 1)});
    EXPECT_TRUE(result.isFinal);
    EXPECT_EQ(result.text, QStringLiteral("piece1 piece2"));
    EXPECT_EQ(rig.engine->language, QStringLiteral("en"));
    EXPECT_EQ(rig.loads, 1);
}

TEST(WhisperRecognizer, ARestFarQuieterThanTheStretchBeforeItIsNotDecoded)
{
    // A word at the level of the ones before it is decoded; a sound 30 dB below them is not.
    for (const auto& [level, decodes] : {std::pair{0.2f, 2u}, std::pair{0.006f, 1u}}) {
        SCOPED_TRACE(level);
        Rig rig;
        auto live = rig.recognizer.startLive(QStringLiteral("en-US"));
        live->feed(Take().quiet(0.3).voice(3).quiet(0.8).pcm());
        ASSERT_EQ(rig.engine->lengths.size(), 1u);
        live->feed(Take().voice(0.4, level).quiet(0.2).pcm());
        live->finish();
        EXPECT_EQ(rig.engine->lengths.size(), decodes);
    }
}

TEST(WhisperRecognizer, NoGuessIsMadeOnceTheTakeIsEnding)
{
    Rig rig;
    auto live = rig.recognizer.startLive(QStringLiteral("en-US"));
    live->feed(Take().quiet(0.2).voice(1.2).pcm());
    ASSERT_EQ(rig.engine->guesses.size(), 1u);
    live->ending();
    live->feed(Take().voice(1.5).pcm());
    EXPECT_EQ(rig.engine->guesses.size(), 1u);
    EXPECT_EQ(live->finish().text, QStringLiteral("piece1"));
    EXPECT_EQ(rig.engine->drafts.at(0), std::vector<int>{1}) << "the last guess is still the draft";
}

TEST(WhisperRecognizer, QuietOrSilentJudgedTakesGiveNoText)
{
    Rig rig;
    auto quiet = rig.recognizer.startLive(QStringLiteral("en-US"));
    quiet->feed(Take().quiet(3).pcm());
    EXPECT_EQ(quiet->finish().text, QString());
    EXPECT_TRUE(rig.engine->lengths.empty()) << "no decode without speech";

    rig.engine->silentAnswers = true;
    auto judged = rig.recognizer.startLive(QStringLiteral("en-US"));
    judged->feed(Take().voice(1).pcm());
    EXPECT_EQ(judged->finish().text, QString());
}

TEST(WhisperRecognizer, RecognizesAWavFileInTheChosenLanguage)
{
    Rig rig;
    rig.engine->codes = {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("take.wav"));
    const auto pcm = Take().quiet(0.4).voice(2).quiet(0.4).pcm();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PCM::wav(QByteArray(reinterpret_cast<const char*>(pcm.data()), qsizetype(pcm.size() * 2)), PCM::sampleRate));
    file.close();

    RecognitionRequest request;
    request.audioFile = path;
    request.localeID = QStringLiteral("de-DE");
    const RecognitionResult result = LegacySpeech::recognize(rig.recognizer, request);
    EXPECT_EQ(result.text, QStringLiteral("piece1"));
    EXPECT_EQ(rig.engine->language, QStringLiteral("de"));

    request.audioFile = dir.filePath(QStringLiteral("missing.wav"));
    EXPECT_THROW(LegacySpeech::recognize(rig.recognizer, request), Error);
}

TEST(WhisperRecognizer, SpeaksTheCheckpointsLanguages)
{
    Rig rig;
    EXPECT_EQ(rig.recognizer.supportedLocales(), QStringList{QStringLiteral("en-US")});
    EXPECT_TRUE(rig.recognizer.supportsOnDeviceRecognition(QStringLiteral("en-GB")));
    EXPECT_FALSE(rig.recognizer.supportsOnDeviceRecognition(QStringLiteral("de-DE")));

    Rig multi;
    multi.engine->codes = {QStringLiteral("en"), QStringLiteral("de")};
    QList<LegacySpeech::Candidate> candidates;
    for (const QString& id : multi.recognizer.supportedLocales())
        candidates.append({id, true});
    EXPECT_EQ(LegacySpeech::pick(QStringLiteral("de-DE"), std::nullopt, candidates), QStringLiteral("de"));

    Rig none;
    none.present = false;
    EXPECT_TRUE(none.recognizer.supportedLocales().isEmpty());
    EXPECT_THROW(none.recognizer.startLive(QStringLiteral("en-US")), RecognitionError);
}

TEST(WhisperRecognizer, KeepsTheWeightsMappedBetweenDictationsAndUnmapsThemWhenIdle)
{
    Rig rig;
    rig.recognizer.prepare(QStringLiteral("en-US"));
    EXPECT_TRUE(rig.recognizer.resident());
    {
        auto live = rig.recognizer.startLive(QStringLiteral("en-US"));
        rig.clock.advance(WhisperRecognizer::defaultIdleSeconds + 1);
        EXPECT_TRUE(rig.recognizer.resident()) << "never unmapped while in use";
        live->finish();
    }
    EXPECT_EQ(rig.engine->unmaps, 0);
    // A dictation soon after finds them mapped.
    rig.clock.advance(WhisperRecognizer::defaultMappedSeconds - 1);
    rig.recognizer.startLive(QStringLiteral("en-US"))->finish();
    rig.clock.advance(WhisperRecognizer::defaultMappedSeconds - 1);
    EXPECT_TRUE(rig.recognizer.resident()) << "the wait starts again at each dictation's end";
    rig.clock.advance(2);
    EXPECT_FALSE(rig.recognizer.resident());
    EXPECT_TRUE(rig.recognizer.loaded());
    EXPECT_EQ(rig.engine->unmaps, 1);
    rig.clock.advance(WhisperRecognizer::defaultIdleSeconds + 1);
    EXPECT_EQ(rig.engine->unmaps, 1) << "the idle release finds them out already";
    EXPECT_TRUE(rig.recognizer.loaded());
    // The next dictation maps them in again before it decodes; the checkpoint is not loaded again.
    const int maps = rig.engine->maps;
    rig.recognizer.startLive(QStringLiteral("en-US"))->finish();
    EXPECT_EQ(rig.engine->maps, maps + 1);
    EXPECT_TRUE(rig.recognizer.resident());
    EXPECT_EQ(rig.loads, 1);
}

TEST(WhisperRecognizer, AReplacedOrRemovedCheckpointIsNotKept)
{
    Rig rig;
    rig.recognizer.prepare(QStringLiteral("en-US"));
    rig.path = QStringLiteral("/models/base"); // another checkpoint chosen meanwhile
    rig.recognizer.startLive(QStringLiteral("en-US"))->finish();
    EXPECT_EQ(rig.loads, 2) << "the press loads the one to use now";

    rig.present = false; // then removed
    rig.clock.advance(WhisperRecognizer::defaultIdleSeconds + 1);
    EXPECT_FALSE(rig.recognizer.loaded()) << "its mapping would hold the removed files";
}

// Decodes until told to give up.
class Endless final : public WhisperEngine {
public:
    DecodeResult decode(std::span<const float>, const DecodeOptions& options) const override
    {
        ++decodes;
        while (!options.goOn || options.goOn())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        throw Abandoned{};
    }
    QStringList languages() const override { return {QStringLiteral("en")}; }
    std::vector<int> prompt(const QStringList&) const override { return {}; }
    mutable std::atomic<int> decodes = 0;
};

// At the process's end every decode under way gives up and is waited for, so no library's
// exit handlers run under it (a decode that never gave up would hang here); none starts
// after it.
TEST(WhisperRecognizer, EndingTheBackgroundWorkEndsEveryDecodeUnderWay)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("take.wav"));
    {
        QFile file(wav);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::vector<std::int16_t> pcm = Take().voice(3).pcm();
        file.write(PCM::wav(QByteArray(reinterpret_cast<const char*>(pcm.data()), qsizetype(pcm.size() * 2)),
                            PCM::sampleRate));
    }
    // Each way a decode runs: the start's preparation, a live take's last stretch as the key
    // goes up, its text so far while the key is held, and a recorded file.
    using Start = std::function<void(WhisperRecognizer&)>;
    const std::vector<std::pair<const char*, Start>> ways = {
        {"preparation", [](WhisperRecognizer& r) { r.prepareInBackground(QStringLiteral("en-US")); }},
        {"key up",
         [](WhisperRecognizer& r) {
             auto live = r.startLive(QStringLiteral("en-US"));
             live->feed(Take().voice(3).pcm());
             EXPECT_THROW(live->finish(), RecognitionError);
         }},
        {"key held",
         [](WhisperRecognizer& r) {
             auto live = r.startLive(QStringLiteral("en-US"));
             // As the microphone sends it: a guess of the stretch so far, which the end stops.
             const std::vector<std::int16_t> pcm = Take().voice(3).pcm();
             for (std::size_t at = 0; at < pcm.size(); at += 1600)
                 live->feed(std::span(pcm).subspan(at, std::min<std::size_t>(1600, pcm.size() - at)));
         }},
        {"file",
         [&wav](WhisperRecognizer& r) {
             std::optional<RecognitionFailure> failed;
             r.recognize(RecognitionRequest{wav, QStringLiteral("en-US"), {}},
                         [&](std::optional<RecognitionResult>, std::optional<RecognitionFailure> f) { failed = f; });
             EXPECT_TRUE(failed);
         }},
    };
    for (const auto& [name, start] : ways) {
        SCOPED_TRACE(name);
        auto engine = std::make_shared<Endless>();
        WhisperRecognizer recognizer(
            [] { return std::optional<ModelFolder>(ModelFolder{QStringLiteral("/models/tiny"), {}, Precision::f16}); },
            [&](const ModelFolder&) -> std::shared_ptr<const WhisperEngine> { return engine; },
            [](const ModelFolder&) { return QStringList{QStringLiteral("en")}; });
        std::thread user([&] { start(recognizer); });
        while (engine->decodes == 0)
            std::this_thread::yield();
        recognizer.endBackgroundWork(); // returns only once the decode gave up
        EXPECT_EQ(engine->decodes, 1);
        user.join();

        auto live = recognizer.startLive(QStringLiteral("en-US"));
        live->feed(Take().voice(2).pcm());
        EXPECT_THROW(live->finish(), RecognitionError);
        EXPECT_EQ(engine->decodes, 1) << "no decode starts once the process is ending";
    }
}

TEST(WhisperRecognizer, PreparingInTheBackgroundLoadsOnceWithoutBlockingTheCaller)
{
    std::mutex gate;
    std::unique_lock held(gate);
    std::atomic<int> loads = 0;
    auto engine = std::make_shared<ScriptedEngine>();
    std::mutex chosenMutex;
    QString chosen = QStringLiteral("/models/tiny");
    WhisperRecognizer recognizer(
        [&] {
            std::lock_guard lock(chosenMutex);
            return std::optional<ModelFolder>(ModelFolder{chosen, {}, Precision::f16});
        },
        [&](const ModelFolder&) -> std::shared_ptr<const WhisperEngine> {
            ++loads;
            std::lock_guard wait(gate); // the load lasts until the test lets it end
            return engine;
        },
        [&](const ModelFolder&) { return engine->codes; });

    recognizer.prepareInBackground(QStringLiteral("en-US")); // returns with the load held
    recognizer.prepareInBackground(QStringLiteral("en-US")); // one under way: nothing more
    EXPECT_FALSE(recognizer.loaded());
    std::thread press([&] {
        auto live = recognizer.startLive(QStringLiteral("en-US")); // waits for that load
        live->finish();
    });
    while (loads == 0)
        std::this_thread::yield();
    held.unlock();
    press.join();
    EXPECT_TRUE(recognizer.loaded());
    EXPECT_EQ(loads, 1);
    recognizer.prepareInBackground(QStringLiteral("en-US")); // loaded: nothing
    EXPECT_EQ(loads, 1);
    // Another checkpoint chosen (or downloaded) since: the one in memory is not it.
    {
        std::lock_guard lock(chosenMutex);
        chosen = QStringLiteral("/models/base");
    }
    // Asked again until the first preparation, still running its short decode, has ended.
    while (loads < 2) {
        recognizer.prepareInBackground(QStringLiteral("en-US"));
        std::this_thread::yield();
    }

    // Prepared with no press under way: loaded and run once, the weights then left out of the
    // process until a press.
    auto quiet = std::make_shared<ScriptedEngine>();
    WhisperRecognizer idle(
        [] { return std::optional<ModelFolder>(ModelFolder{QStringLiteral("/models/tiny"), {}, Precision::f16}); },
        [&](const ModelFolder&) -> std::shared_ptr<const WhisperEngine> { return quiet; },
        [&](const ModelFolder&) { return quiet->codes; });
    idle.prepareInBackground(QStringLiteral("en-US"));
    while (quiet->unmaps == 0)
        std::this_thread::yield();
    EXPECT_TRUE(idle.loaded());
    EXPECT_FALSE(idle.resident());
    {
        std::lock_guard lock(quiet->mutex);
        EXPECT_EQ(quiet->lengths, std::vector<double>{1.0}) << "one short decode of quiet while preparing";
    }

    // A load that fails is logged, not thrown, and the recognizer then has no model.
    WhisperRecognizer broken(
        [] { return std::optional<ModelFolder>(ModelFolder{QStringLiteral("/models/cut"), {}, Precision::f16}); },
        [&](const ModelFolder&) -> std::shared_ptr<const WhisperEngine> {
            ++loads;
            throw WhisperError(QStringLiteral("The speech model's file is damaged"));
        },
        [&](const ModelFolder&) { return engine->codes; });
    broken.prepareInBackground(QStringLiteral("en-US"));
    while (loads < 3 || broken.hasModel())
        std::this_thread::yield();
    EXPECT_FALSE(broken.loaded());
}

// The engine before Whisper: answers every recognition with one word.
class FallbackRecognizer final : public SpeechRecognizer {
public:
    QStringList supportedLocales() const override { return {QStringLiteral("en-US")}; }
    bool supportsOnDeviceRecognition(const QString&) const override { return true; }
    SpeechAuthorization authorizationStatus() const override { return SpeechAuthorization::authorized; }
    SpeechAuthorization requestAuthorization() override { return SpeechAuthorization::authorized; }
    void prepare(const QString&) override { ++used; }
    void recognize(const RecognitionRequest&, Handler handler) override
    {
        ++used;
        handler(RecognitionResult{true, QStringLiteral("fallback"), {}}, std::nullopt);
    }
    std::atomic<int> used = 0;
};

TEST(WhisperRecognizer, AModelThatFailsToLoadHandsTheDictationsToTheEngineBefore)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    QTemporaryDir dir;
    QFile weights(dir.filePath(QStringLiteral("model.safetensors")));
    ASSERT_TRUE(weights.open(QIODevice::WriteOnly));
    weights.write("cut");
    weights.close();
    std::atomic<int> loads = 0;
    auto whisper = std::make_shared<WhisperRecognizer>(
        [&] { return std::optional<ModelFolder>(ModelFolder{dir.path(), {}, Precision::f16}); },
        [&](const ModelFolder&) -> std::shared_ptr<const WhisperEngine> {
            ++loads;
            throw WhisperError(QStringLiteral("The speech model's file is damaged"));
        },
        [](const ModelFolder&) { return QStringList{QStringLiteral("en")}; });
    auto fallback = std::make_shared<FallbackRecognizer>();
    OnDeviceRecognizer onDevice(whisper, [whisper] { return whisper->hasModel(); }, fallback);
    EXPECT_TRUE(onDevice.usesWhisper());

    // The first recognition meets the damage and is still heard, by the engine before.
    std::optional<RecognitionResult> heard;
    const QString wav = dir.filePath(QStringLiteral("take.wav"));
    QFile take(wav);
    ASSERT_TRUE(take.open(QIODevice::WriteOnly));
    take.write(PCM::wav(QByteArray(3200, '\0'), PCM::sampleRate));
    take.close();
    onDevice.recognize(RecognitionRequest{wav, QStringLiteral("en-US"), {}},
                       [&](std::optional<RecognitionResult> result, std::optional<RecognitionFailure>) { heard = result; });
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->text, QStringLiteral("fallback"));
    EXPECT_EQ(loads, 1);

    // It is not tried again for every take, until its file changes.
    EXPECT_FALSE(onDevice.usesWhisper());
    EXPECT_TRUE(whisper->supportedLocales().isEmpty());
    onDevice.prepare(QStringLiteral("en-US"));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(fallback->used, 2);
    // Nor is the engine before loaded ahead of a press: its load runs beside the capture.
    onDevice.prepareInBackground(QStringLiteral("en-US"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(fallback->used, 2);
    ASSERT_TRUE(weights.open(QIODevice::WriteOnly));
    weights.write("a whole new download");
    weights.close();
    EXPECT_TRUE(onDevice.usesWhisper());
    try {
        whisper->startLive(QStringLiteral("en-US"));
        FAIL() << "no error";
    } catch (const RecognitionError& error) {
        EXPECT_EQ(error.failure().description, QStringLiteral("The speech model's file is damaged"));
    }
    EXPECT_EQ(loads, 2);
}

// A quit while the real model decodes (a held take's stretches and guesses, or the last
// stretch after the key went up) ends the process cleanly: the program's end, as main() has
// it, runs the libraries' exit handlers only once the decodes have given up. Each moment in
// a process of its own, every one of them clean.
TEST(WhisperRecognizer, AQuitWhileTheModelDecodesEndsCleanly)
{
    const QString model = qEnvironmentVariable("TOVIK_TEST_WHISPER_MODEL");
    const QString source = qEnvironmentVariable("TOVIK_TEST_SOURCE_DIR");
    if (model.isEmpty() || source.isEmpty())
        GTEST_SKIP() << "TOVIK_TEST_WHISPER_MODEL names no checkpoint";
    QFile clip(source + QStringLiteral("/tests/core/whisper/clips/ps_librivox_0870.wav"));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    const auto audio = PCM::pcmFromWAV(clip.readAll());
    ASSERT_TRUE(audio);
    const QByteArray pcm = audio->pcm;

    // Quit so many ms after the start of the take; `held`: sent at the pace of speech, so
    // the quit lands among the stretches and guesses decoded while the key is held; else sent
    // whole and finished at once, so it lands in the last stretch's decode.
    struct Moment {
        bool held;
        int quitAfterMs;
    };
    const Moment moments[] = {{false, 0}, {false, 40}, {false, 80}, {false, 150}, {false, 250}, {false, 350},
                              {true, 1500}, {true, 2600}, {true, 4000}};
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Moment& moment : moments) {
        SCOPED_TRACE(testing::Message() << (moment.held ? "held, " : "key up, ") << moment.quitAfterMs << " ms");
        EXPECT_EXIT(
            {
                QTemporaryDir converted;
                auto recognizer = std::make_shared<WhisperRecognizer>([&] {
                    return std::optional<ModelFolder>(ModelFolder{model, converted.path(), Precision::f16});
                });
                recognizer->prepare(QStringLiteral("en-US"));
                auto engine = std::make_shared<AppleSpeechProvider>(QStringLiteral("en-US"), recognizer);
                // The dictation's own thread, which the quit does not wait for. The quit's moment
                // counts from the stream's opening, as a dictation's does: an opening still under
                // way at the exit would read the locale Qt's exit handlers are tearing down.
                std::promise<void> opened;
                std::future<void> open = opened.get_future();
                std::thread([engine, pcm, held = moment.held, opened = std::move(opened)]() mutable {
                    const auto stream = engine->openStream(STTOptions{{}, {QStringLiteral("en")}, PCM::sampleRate});
                    opened.set_value();
                    for (qsizetype at = 0; at < pcm.size(); at += 640) {
                        stream->send(pcm.mid(at, 640));
                        if (held)
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                    try {
                        stream->finish();
                    } catch (...) {
                    }
                    for (;;)
                        std::this_thread::sleep_for(std::chrono::seconds(1));
                }).detach();
                open.wait();
                std::this_thread::sleep_for(std::chrono::milliseconds(moment.quitAfterMs));
                recognizer->endBackgroundWork();
                // The exit runs no destructor: the converted weights would stay in the temporary
                // folder after every run.
                converted.remove();
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
}

// The whole on-device road with a real multilingual checkpoint: the language the user chose
// reaches the decoder, and the transcript says which language it heard.
TEST(WhisperRecognizer, DictatesInTheChosenLanguageWithAMultilingualCheckpoint)
{
    const QString model = qEnvironmentVariable("TOVIK_TEST_WHISPER_MODEL_MULTI");
    const QString source = qEnvironmentVariable("TOVIK_TEST_SOURCE_DIR");
    if (model.isEmpty() || source.isEmpty())
        GTEST_SKIP() << "TOVIK_TEST_WHISPER_MODEL_MULTI names no multilingual checkpoint";
    QTemporaryDir converted;
    auto recognizer = std::make_shared<WhisperRecognizer>(
        [&] { return std::optional<ModelFolder>(ModelFolder{model, converted.path(), Precision::f16}); });
    EXPECT_TRUE(recognizer->supportsOnDeviceRecognition(QStringLiteral("de-DE")));
    EXPECT_TRUE(recognizer->supportedLocales().contains(QStringLiteral("en-US")));

    QFile clip(source + QStringLiteral("/tests/core/whisper/clips/espeak_de_160.wav"));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    const auto audio = PCM::pcmFromWAV(clip.readAll());
    ASSERT_TRUE(audio);
    const AppleSpeechProvider engine(QStringLiteral("de-DE"), recognizer);
    const STTOptions options{{}, {QStringLiteral("de")}, PCM::sampleRate};
    const auto stream = engine.openStream(options);
    for (qsizetype at = 0; at < audio->pcm.size(); at += 640)
        stream->send(audio->pcm.mid(at, 640));
    const Transcript live = stream->finish();
    EXPECT_TRUE(live.text.startsWith(QStringLiteral("Guten Morgen"))) << live.text.toStdString();
    EXPECT_EQ(live.languages, QStringList{QStringLiteral("de")});
    EXPECT_EQ(engine.transcribe(audio->pcm, options).text, live.text);
}

} // namespace
} // namespace tovik::whisper
