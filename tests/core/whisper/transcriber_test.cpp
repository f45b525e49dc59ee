#include "core/whisper/converted_weights.h"
#include "core/whisper/decode_guards.h"
#include "core/whisper/safetensors_file.h"
#include "core/whisper/transcriber.h"
#include "core/whisper/whisper_error.h"
#include "core/whisper/whisper_weights.h"

#include "reference_clips.h"
#include "synthetic_checkpoint.h"
#include "support/test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <sys/stat.h>
#include <utime.h>

namespace tovik::whisper {
namespace {

namespace st = synthetic;
namespace ref = reference;

// --- The window and the guards ---

TEST(WhisperWindow, TheCutWindowHoldsTheAudioAndAMarginAboveAFloor)
{
    // clang-format off
    const std::pair<std::size_t, int> cases[] = {
        {0, 256},           // nothing heard: the floor
        {16000, 256},       // 1 s: 50 + 128 is under the floor
        {80000, 378},       // 5 s: 250 + 128
        {80001, 379},       // a started 20 ms counts whole
        {400000, 1378},     // 25 s
        {480000, 1500},     // 30 s: never past the full window
        {2000000, 1500},    // past 30 s: the caller splits it, the window stays full
    };
    // clang-format on
    for (const auto& [samples, frames] : cases)
        EXPECT_EQ(cutWindowFrames(samples), frames) << samples;
}

TEST(WhisperWindow, TheTokenCapFollowsTheAudioOnlyWhenAsked)
{
    EXPECT_EQ(tokenCap(80000, 2, 448, true), 40);    // 6 · 5 s + 10
    EXPECT_EQ(tokenCap(480000, 4, 448, true), 190);  // 6 · 30 s + 10
    EXPECT_EQ(tokenCap(480000, 4, 448, false), 444); // the reference: the context left
    EXPECT_EQ(tokenCap(80000, 300, 448, true), 40);
    EXPECT_EQ(tokenCap(80000, 440, 448, true), 8);
    EXPECT_EQ(tokenCap(80000, 500, 448, true), 0);
}

TEST(WhisperWindow, ARepeatingTextCompressesPastTheThreshold)
{
    EXPECT_EQ(compressionRatio(QByteArray()), 0);
    EXPECT_LT(compressionRatio(QByteArrayLiteral("Please send the quarterly report to the whole team before Friday.")), 2.4);
    EXPECT_GT(compressionRatio(QByteArrayLiteral("I'm a good guy, ").repeated(20)), 2.4);
}

TEST(WhisperWindow, TheGuardsSendALostDecodeBackToTheFullWindow)
{
    const auto result = [](double ratio, float logProbability, float noSpeech) {
        DecodeResult r;
        r.compressionRatio = ratio;
        r.averageLogProbability = logProbability;
        r.noSpeechProbability = noSpeech;
        return r;
    };
    // clang-format off
    struct Case { const char* name; DecodeResult result; bool hitCap; bool again; };
    const Case cases[] = {
        {"a sound decode",                  result(1.2, -0.3f, 0.01f), false, false},
        {"ran to the cap",                  result(1.2, -0.3f, 0.01f), true,  true},
        {"repeats itself",                  result(3.0, -0.3f, 0.01f), false, true},
        {"unsure of speech",                result(1.2, -1.5f, 0.10f), false, true},
        {"unsure, but no speech is there",  result(1.2, -1.5f, 0.90f), false, false},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(needsFullWindow(c.result, c.hitCap), c.again) << c.name;
}

// --- The converted weights, on a small checkpoint ---

class ConvertedWeightsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_source = m_folder.filePath(QStringLiteral("model.safetensors"));
        write(st::file(st::tensors()));
    }

    void write(const QByteArray& bytes)
    {
        QFile file(m_source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QString converted() const { return m_folder.filePath(QStringLiteral("converted")); }

    // Every half of a converted tensor is the source's value, for the embedding (first) and
    // the last tensor.
    static void expectValues(const ConvertedWeights& weights, const SafetensorsFile& source)
    {
        const std::vector<QString> names = halfTensorNames(st::config());
        for (const int index : {0, int(names.size()) - 1}) {
            const std::uint64_t count = source.index().find(names[std::size_t(index)])->elements();
            for (std::uint64_t i = 0; i < count; ++i)
                ASSERT_EQ(kernels::toFloat(weights.tensor(index)[i]), st::valueAt(i)) << index << " " << i;
        }
    }

    QTemporaryDir m_folder;
    QString m_source;
};

TEST_F(ConvertedWeightsTest, TheFileIsMadeOnceAndMappedAtTheNextLoad)
{
    const SafetensorsFile source(m_source);
    const auto first = ConvertedWeights::open(converted(), source, st::config());
    EXPECT_TRUE(first->converted());
    EXPECT_EQ(first->path(), QDir(converted()).filePath(ConvertedWeights::fileName(source)));
    expectValues(*first, source);

    const auto second = ConvertedWeights::open(converted(), source, st::config());
    EXPECT_FALSE(second->converted());
    EXPECT_EQ(second->path(), first->path());
    expectValues(*second, source);
}

TEST_F(ConvertedWeightsTest, AConversionLeavesNoTemporaryFileAndClearsOldOnesACrashLeft)
{
    const SafetensorsFile source(m_source);
    ASSERT_TRUE(QDir().mkpath(converted()));
    const QString old = QDir(converted()).filePath(QStringLiteral("decoder-f16-0123.bin.tmp-99-0"));
    const QString recent = QDir(converted()).filePath(QStringLiteral("decoder-f16-4567.bin.tmp-98-0"));
    for (const QString& path : {old, recent}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct utimbuf longAgo{1000000000, 1000000000};
    ASSERT_EQ(::utime(QFile::encodeName(old).constData(), &longAgo), 0);
    (void)ConvertedWeights::open(converted(), source, st::config());
    QStringList expected{ConvertedWeights::fileName(source), QFileInfo(recent).fileName()};
    expected.sort();
    EXPECT_EQ(QDir(converted()).entryList(QDir::Files, QDir::Name), expected)
        << "a conversion that may still be running elsewhere is left alone";
}

TEST_F(ConvertedWeightsTest, ADamagedFileIsMadeAgain)
{
    const SafetensorsFile source(m_source);
    const QString path = ConvertedWeights::open(converted(), source, st::config())->path();
    const auto damage = [&](const std::function<void(QByteArray&)>& change) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        change(bytes);
        file.resize(0);
        file.seek(0);
        file.write(bytes);
    };
    // clang-format off
    const std::pair<const char*, std::function<void(QByteArray&)>> damages[] = {
        {"cut",                 [](QByteArray& b) { b.chop(100); }},
        {"grown",               [](QByteArray& b) { b.append(64, '\0'); }},
        {"another format",      [](QByteArray& b) { b[0] = 'X'; }},
        {"another source",      [](QByteArray& b) { b[20] = char(b[20] ^ 1); }},
        {"a weight changed",    [](QByteArray& b) { b[b.size() - 7] = char(b[b.size() - 7] ^ 0x10); }},
        {"empty",               [](QByteArray& b) { b.clear(); }},
    };
    // clang-format on
    for (const auto& [name, change] : damages) {
        SCOPED_TRACE(name);
        damage(change);
        const auto again = ConvertedWeights::open(converted(), source, st::config());
        EXPECT_TRUE(again->converted());
        EXPECT_EQ(again->path(), path);
        expectValues(*again, source);
    }
}

TEST_F(ConvertedWeightsTest, AChangedSourceGetsANewFile)
{
    const QString before = ConvertedWeights::fileName(SafetensorsFile(m_source));
    // The same bytes written again later: the modification time names another file.
    const struct utimbuf times{1000000000, 1000000000};
    ASSERT_EQ(::utime(QFile::encodeName(m_source).constData(), &times), 0);
    const SafetensorsFile source(m_source);
    EXPECT_NE(ConvertedWeights::fileName(source), before);
    const auto weights = ConvertedWeights::open(converted(), source, st::config());
    EXPECT_TRUE(weights->converted());
    expectValues(*weights, source);
}

TEST_F(ConvertedWeightsTest, WithNoWritableFolderTheConversionIsHeldInMemory)
{
    const SafetensorsFile source(m_source);
    // A folder below a regular file cannot be made.
    for (const QString& folder : {QString(), m_source + QStringLiteral("/converted")}) {
        const auto weights = ConvertedWeights::open(folder, source, st::config());
        EXPECT_TRUE(weights->converted());
        EXPECT_TRUE(weights->path().isEmpty());
        expectValues(*weights, source);
    }
}

TEST_F(ConvertedWeightsTest, AHalfPrecisionSourceGivesTheSameWeights)
{
    write(st::file(st::tensors(QStringLiteral("F16"), QString())));
    const SafetensorsFile source(m_source);
    source.index().require(st::config().tensorTable());
    const auto halves = ConvertedWeights::open(converted(), source, st::config());
    expectValues(*halves, source);
    // The encoder reads f32: converted into memory, with the same values.
    const WhisperWeights weights(st::config(), source, halves.get());
    EXPECT_EQ(weights.conv1.weight[5], st::valueAt(5));
    EXPECT_EQ(weights.encoderLayers[0].fc2.bias[3], st::valueAt(3));
    EXPECT_NE(weights.decoderLayers[0].fc1.half, nullptr);
    EXPECT_EQ(weights.decoderLayers[0].cross.key.half, nullptr) << "computed once per utterance, in f32";
}

// --- The engine on a real checkpoint (skipped when the environment names none) ---

std::optional<ref::GoldenModel> englishModel()
{
    for (const ref::GoldenModel& model : ref::availableModels())
        if (!model.multilingual())
            return model;
    return std::nullopt;
}

std::optional<ref::GoldenModel> multilingualModel()
{
    for (const ref::GoldenModel& model : ref::availableModels())
        if (model.multilingual())
            return model;
    return std::nullopt;
}

TEST(WhisperTranscriber, TheCutWindowEncodesTheAudioAndADecodeThatLostItsWayGoesBackToTheFullWindow)
{
    const auto set = englishModel();
    if (!set)
        GTEST_SKIP() << "TOVIK_TEST_WHISPER_MODEL names no English-only model folder";
    QTemporaryDir converted;
    const auto model = WhisperModel::load({set->folder, converted.path(), Precision::f16});
    for (const QJsonValue& value : set->clips()) {
        const QJsonObject clip = value.toObject();
        SCOPED_TRACE(clip.value(QStringLiteral("file")).toString().toStdString());
        const std::vector<float> samples = ref::clipSamples(clip.value(QStringLiteral("file")).toString());
        const DecodeResult cut = transcribe(*model, samples, {});
        if (cut.fullWindow) {
            EXPECT_EQ(cut.encodedFrames, 1500);
        } else {
            EXPECT_EQ(cut.encodedFrames, cutWindowFrames(samples.size()));
            // What the cut window kept passed every guard.
            EXPECT_FALSE(needsFullWindow(cut, false)) << cut.text.toStdString();
            EXPECT_LT(int(cut.tokens.size()), tokenCap(samples.size(), 2, 448, true));
        }
        EXPECT_GT(cut.encoderMilliseconds, 0);
        EXPECT_GT(cut.decoderMilliseconds, 0);
    }
}

TEST(WhisperTranscriber, NoAudioAndSilenceAreDecodedAndTellNoSpeech)
{
    const auto set = englishModel();
    if (!set)
        GTEST_SKIP() << "TOVIK_TEST_WHISPER_MODEL names no English-only model folder";
    const auto model = WhisperModel::load({set->folder, {}, Precision::f32});
    for (const std::vector<float>& samples : {std::vector<float>(), std::vector<float>(16000, 0.0f)}) {
        const DecodeResult result = transcribe(*model, samples, {});
        // The probability is read where the reference reads it, after <|startoftranscript|>.
        EXPECT_GT(result.noSpeechProbability, 0.6f) << samples.size();
        EXPECT_EQ(result.encodedFrames, 256);
    }
}

TEST(WhisperTranscriber, AFavouredPhraseIsFedAndIdsOutsideTheTextAreLeftOut)
{
    const auto set = englishModel();
    if (!set)
        GTEST_SKIP() << "TOVIK_TEST_WHISPER_MODEL names no English-only model folder";
    const auto model = WhisperModel::load({set->folder, {}, Precision::f32});
    const std::vector<float> samples = ref::clipSamples(QStringLiteral("ps_cards_002.wav"));
    const DecodeResult plain = transcribe(*model, samples, {});
    DecodeOptions outside;
    outside.prompt = {-1, model->tokenizer().specials().endOfText, 1 << 30};
    const DecodeResult ignored = transcribe(*model, samples, outside);
    EXPECT_EQ(ignored.tokens, plain.tokens) << "nothing of it is fed";
    // The team of threads may differ between the two (it follows the machine's load), and with
    // it the order of the sums.
    EXPECT_NEAR(ignored.averageLogProbability, plain.averageLogProbability, 1e-4);

    DecodeOptions favoured;
    // Judged on the full window, as the reference decodes: on the cut one tiny.en says its
    // first words again until the cap, and the first copy ("Four Queen of Cloves.") is kept.
    favoured.window = DecodeOptions::Window::full;
    favoured.prompt = model->tokenizer().encode(QStringLiteral("Queen of clubs, four of clubs."));
    ASSERT_FALSE(favoured.prompt.empty());
    const DecodeResult result = transcribe(*model, samples, favoured);
    EXPECT_TRUE(result.text.contains(QLatin1String("lubs"))) << result.text.toStdString();
    // A prompt longer than half the context is cut to its latest tokens, and decoding goes on.
    favoured.prompt = model->tokenizer().encode(QStringLiteral("one two three four five six seven eight ").repeated(60));
    EXPECT_NO_THROW(transcribe(*model, samples, favoured));
}

TEST(WhisperTranscriber, AMultilingualModelTakesTheLanguageAndRefusesOneItLacks)
{
    const auto set = multilingualModel();
    if (!set)
        GTEST_SKIP() << "TOVIK_TEST_WHISPER_MODEL_MULTI names no multilingual model folder";
    const auto model = WhisperModel::load({set->folder, {}, Precision::f32});
    const std::vector<float> samples = ref::clipSamples(QStringLiteral("espeak_short_yes.wav"));
    DecodeOptions options;
    options.language = QStringLiteral("xx");
    EXPECT_THROW(transcribe(*model, samples, options), WhisperError);
    options.language.clear();
    DecodeOptions english;
    english.language = QStringLiteral("en");
    EXPECT_EQ(transcribe(*model, samples, options).tokens, transcribe(*model, samples, english).tokens)
        << "no language is English";
}

TEST(WhisperTranscriber, CallsFromTwoThreadsTakeTurnsAndGiveTheSameResults)
{
    const auto set = englishModel();
    if (!set)
        GTEST_SKIP() << "TOVIK_TEST_WHISPER_MODEL names no English-only model folder";
    QTemporaryDir converted;
    const auto model = WhisperModel::load({set->folder, converted.path(), Precision::f16});
    const std::vector<float> samples = ref::clipSamples(QStringLiteral("ps_goforward.wav"));
    const DecodeResult alone = transcribe(*model, samples, {});
    auto other = std::async(std::launch::async, [&] { return transcribe(*model, samples, {}); });
    const DecodeResult here = transcribe(*model, samples, {});
    const DecodeResult there = other.get();
    EXPECT_EQ(here.tokens, alone.tokens);
    EXPECT_EQ(there.tokens, alone.tokens);
    EXPECT_EQ(here.text, alone.text);
}

TEST(WhisperTranscriber, ADraftChangesNoTokenWhateverItHolds)
{
    const auto set = englishModel();
    if (!set)
        GTEST_SKIP() << "TOVIK_TEST_WHISPER_MODEL names no English-only model folder";
    QTemporaryDir converted;
    const auto model = WhisperModel::load({set->folder, converted.path(), Precision::f16});
    const int endOfText = model->tokenizer().specials().endOfText;
    for (const QString& clip : {QStringLiteral("ps_goforward.wav"), QStringLiteral("ps_librivox_0870.wav")}) {
        SCOPED_TRACE(clip.toStdString());
        const std::vector<float> samples = ref::clipSamples(clip);
        const DecodeResult plain = transcribe(*model, samples, {});
        ASSERT_GT(plain.tokens.size(), 4u);
        const std::vector<int> half(plain.tokens.begin(), plain.tokens.begin() + std::ptrdiff_t(plain.tokens.size() / 2));
        std::vector<int> wrongFirst = plain.tokens;
        wrongFirst[0] = wrongFirst[1];
        std::vector<int> runsOn = plain.tokens;
        runsOn.insert(runsOn.end(), plain.tokens.begin(), plain.tokens.end());
        std::vector<int> special = half;
        special.push_back(endOfText);
        special.insert(special.end(), plain.tokens.begin() + std::ptrdiff_t(half.size()), plain.tokens.end());
        // A word said otherwise, one more and one less in the middle: the draft picks up after it.
        const std::size_t middle = plain.tokens.size() / 2;
        std::vector<int> otherWord = plain.tokens;
        otherWord[middle] = plain.tokens[0];
        std::vector<int> oneMore = plain.tokens;
        oneMore.insert(oneMore.begin() + std::ptrdiff_t(middle), plain.tokens[0]);
        std::vector<int> oneLess = plain.tokens;
        oneLess.erase(oneLess.begin() + std::ptrdiff_t(middle));
        const std::vector<int> drafts[] = {plain.tokens, half,    wrongFirst, runsOn, special, std::vector<int>(400, 1),
                                           otherWord,    oneMore, oneLess};
        for (const std::vector<int>& draft : drafts) {
            DecodeOptions options;
            options.draft = draft;
            const DecodeResult guided = transcribe(*model, samples, options);
            EXPECT_EQ(guided.tokens, plain.tokens) << draft.size();
            EXPECT_EQ(guided.text, plain.text);
        }
    }
}

TEST(WhisperTranscriber, ADecodeToldToStopIsAbandoned)
{
    const auto set = englishModel();
    if (!set)
        GTEST_SKIP() << "TOVIK_TEST_WHISPER_MODEL names no English-only model folder";
    const auto model = WhisperModel::load({set->folder, {}, Precision::f16});
    const std::vector<float> samples = ref::clipSamples(QStringLiteral("ps_librivox_0870.wav"));
    // Stopped in the encoder, then in the decoder after its first tokens.
    for (const int asked : {1, 12}) {
        int calls = 0;
        DecodeOptions options;
        options.goOn = [&] { return ++calls < asked; };
        EXPECT_THROW(transcribe(*model, samples, options), Abandoned) << asked;
        EXPECT_EQ(calls, asked);
    }
}

TEST(WhisperTranscriber, ADamagedModelFolderIsRefusedWithTheFilesName)
{
    const auto set = englishModel();
    if (!set)
        GTEST_SKIP() << "TOVIK_TEST_WHISPER_MODEL names no English-only model folder";
    QTemporaryDir folder;
    const QDir source(set->folder);
    for (const QString& name : source.entryList(QDir::Files)) {
        if (name != QLatin1String("model.safetensors")) {
            ASSERT_TRUE(QFile::link(source.filePath(name), folder.filePath(name)));
        }
    }
    const QString model = folder.filePath(QStringLiteral("model.safetensors"));
    {
        QFile whole(source.filePath(QStringLiteral("model.safetensors")));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile cut(model);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(8 << 20));
    }
    try {
        (void)WhisperModel::load({folder.path(), folder.filePath(QStringLiteral("converted")), Precision::f16});
        ADD_FAILURE() << "a cut model was loaded";
    } catch (const WhisperError& error) {
        EXPECT_TRUE(error.description().contains(model)) << error.description().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("converted")))) << "nothing converted from it";

    // Special tokens past the model's vocabulary would be read outside its embedding.
    QFile::remove(model);
    ASSERT_TRUE(QFile::link(source.filePath(QStringLiteral("model.safetensors")), model));
    const QString added = folder.filePath(QStringLiteral("added_tokens.json"));
    QFile::remove(added);
    {
        QFile lying(added);
        ASSERT_TRUE(lying.open(QIODevice::WriteOnly));
        QJsonObject tokens = ref::jsonFile(source.filePath(QStringLiteral("added_tokens.json")));
        tokens.insert(QStringLiteral("<|startofprev|>"), 60000);
        lying.write(QJsonDocument(tokens).toJson());
    }
    try {
        (void)WhisperModel::load({folder.path(), {}, Precision::f32});
        ADD_FAILURE() << "a model whose special tokens lie was loaded";
    } catch (const WhisperError& error) {
        EXPECT_TRUE(error.description().contains(added)) << error.description().toStdString();
    }

    QFile::remove(folder.filePath(QStringLiteral("config.json")));
    try {
        (void)WhisperModel::load({folder.path(), {}, Precision::f32});
        ADD_FAILURE() << "a model with no configuration was loaded";
    } catch (const WhisperError& error) {
        EXPECT_TRUE(error.description().contains(QLatin1String("config.json"))) << error.description().toStdString();
    }
}

} // namespace
} // namespace tovik::whisper
