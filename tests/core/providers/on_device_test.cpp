#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "core/audio/pcm.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/pocketsphinx_recognizer.h"
#include "core/net/stt_error.h"

using namespace tovik;

namespace {

using Reply = std::pair<std::optional<RecognitionResult>, std::optional<RecognitionFailure>>;

// A recognizer that answers with scripted handler calls and records what it was asked.
class FakeRecognizer final : public SpeechRecognizer {
public:
    QStringList locales{QStringLiteral("en-US")};
    QStringList offDevice;
    SpeechAuthorization status = SpeechAuthorization::authorized;
    SpeechAuthorization answer = SpeechAuthorization::authorized;
    std::vector<Reply> replies{{RecognitionResult{true, QStringLiteral("hello"), {}}, std::nullopt}};
    int authorizationRequests = 0;
    QStringList prepared;
    std::optional<RecognitionRequest> request;
    QByteArray fileSeen;

    QStringList supportedLocales() const override { return locales; }
    bool supportsOnDeviceRecognition(const QString& id) const override
    {
        return locales.contains(id) && !offDevice.contains(id);
    }
    SpeechAuthorization authorizationStatus() const override { return status; }
    SpeechAuthorization requestAuthorization() override
    {
        ++authorizationRequests;
        return answer;
    }
    void prepare(const QString& id) override { prepared.append(id); }
    void recognize(const RecognitionRequest& r, Handler handler) override
    {
        request = r;
        QFile file(r.audioFile);
        if (file.open(QIODevice::ReadOnly))
            fileSeen = file.readAll();
        for (const auto& [result, failure] : replies)
            handler(result, failure);
    }
};

const QByteArray someAudio(3200, '\1');
const STTOptions options{{}, {QStringLiteral("en"), QStringLiteral("es")}, 16000};
const LegacySpeech::LocalePreferences english{{QStringLiteral("en-US")}, QStringLiteral("US")};

Transcript transcribe(FakeRecognizer& recognizer, const QByteArray& pcm = someAudio, const STTOptions& opts = options,
                      std::optional<QString> localeID = std::nullopt)
{
    return LegacySpeech::transcribe(pcm, opts, localeID, recognizer, english);
}

QStringList leftoverFiles()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("tovik-*.wav")}, QDir::Files);
}

std::optional<QString> pick(const char* wanted, std::optional<QString> region, std::initializer_list<const char*> ids)
{
    QList<LegacySpeech::Candidate> candidates;
    for (const char* id : ids)
        candidates.append({QString::fromUtf8(id), true});
    return LegacySpeech::pick(QString::fromUtf8(wanted), region, candidates);
}

} // namespace

TEST(OnDeviceEngine, StreamsAndTranscribesUnderItsStoredId)
{
    const AppleSpeechProvider engine(std::nullopt, std::make_shared<FakeRecognizer>());
    EXPECT_EQ(engine.id(), QStringLiteral("apple/speech"));
    EXPECT_EQ(engine.displayName(), QStringLiteral("On-device speech"));
    EXPECT_TRUE(engine.supportsStreaming());
    EXPECT_TRUE(engine.supportsBatch());
    EXPECT_FALSE(engine.warmURL());

    // With no model installed at all, neither opens, and the text says what to install.
    auto none = std::make_shared<FakeRecognizer>();
    none->locales.clear();
    const AppleSpeechProvider modelless(std::nullopt, none);
    const QString text = QStringLiteral("Protocol error: Needs an on-device speech model: install the pocketsphinx-en-us package");
    for (const auto& attempt : std::vector<std::function<void()>>{[&] { modelless.openStream(options); },
                                                                  [&] { modelless.transcribe(someAudio, options); }}) {
        try {
            attempt();
            ADD_FAILURE() << "no failure";
        } catch (const STTError& error) {
            EXPECT_EQ(error.description(), text);
        }
    }
}

// The desktop's language, or the chosen one, falls back to en-US where no model has it.
TEST(OnDeviceLocale, FallsBackToTheEnglishModel)
{
    struct Case {
        const char* name;
        std::optional<QString> chosen;
        LegacySpeech::LocalePreferences desktop;
    };
    const Case cases[] = {
        {"de_DE desktop", std::nullopt, {{QStringLiteral("de-DE")}, QStringLiteral("DE")}},
        {"fr_FR desktop", std::nullopt, {{QStringLiteral("fr-FR")}, QStringLiteral("FR")}},
        {"C desktop", std::nullopt, {}},
        {"en_GB desktop", std::nullopt, {{QStringLiteral("en-GB")}, QStringLiteral("GB")}},
        {"de-DE chosen", QStringLiteral("de-DE"), english},
        {"es-ES chosen", QStringLiteral("es-ES"), english},
        {"en_AU chosen", QStringLiteral("en_AU"), english},
    };
    FakeRecognizer recognizer;
    for (const auto& c : cases)
        EXPECT_EQ(AppleSpeechProvider::resolveLocale(c.chosen, recognizer, c.desktop), QStringLiteral("en-US")) << c.name;
    // A model of the wanted language wins over the fall-back.
    recognizer.locales = {QStringLiteral("en-US"), QStringLiteral("de-DE")};
    EXPECT_EQ(AppleSpeechProvider::resolveLocale(std::nullopt, recognizer, cases[0].desktop), QStringLiteral("de-DE"));
}

TEST(OnDeviceLocale, PickCases)
{
    const auto GB = QStringLiteral("GB");
    EXPECT_EQ(pick("en_GB", std::nullopt, {"en-US", "en-GB", "fr-FR"}), QStringLiteral("en-GB"));
    EXPECT_EQ(pick("en-AU", GB, {"en-US", "en-GB"}), QStringLiteral("en-GB"));
    EXPECT_EQ(pick("en-AU", std::nullopt, {"en-US", "en-GB"}), QStringLiteral("en-US"));
    EXPECT_EQ(pick("en-AU", QStringLiteral("JP"), {"en-IN", "en-GB"}), QStringLiteral("en-GB"));
    EXPECT_EQ(pick("pt", QStringLiteral("PT"), {"pt-BR", "pt-PT"}), QStringLiteral("pt-PT"));
    EXPECT_EQ(pick("EN-gb", std::nullopt, {"en_GB"}), QStringLiteral("en_GB"));
    EXPECT_EQ(pick("de-DE", std::nullopt, {"en-US", ""}), std::nullopt);
    // A candidate that cannot run on the device is never chosen, not even an exact match.
    EXPECT_EQ(LegacySpeech::pick(QStringLiteral("en-GB"), std::nullopt,
                                 {{QStringLiteral("en-GB"), false}, {QStringLiteral("fr-FR"), true}}),
              std::nullopt);
}

TEST(OnDeviceLocale, ChoiceFailures)
{
    FakeRecognizer none;
    none.locales.clear();
    auto expectFailure = [](FakeRecognizer& recognizer, const QByteArray& pcm, const QString& text) {
        try {
            transcribe(recognizer, pcm);
            ADD_FAILURE() << "no failure";
        } catch (const STTError& error) {
            EXPECT_EQ(error.description(), text);
        }
    };
    expectFailure(none, {}, QStringLiteral("Protocol error: Needs an on-device speech model: install the pocketsphinx-en-us package"));
    FakeRecognizer german;
    german.locales = {QStringLiteral("de-DE")};
    expectFailure(german, {}, QStringLiteral("Protocol error: No on-device speech model for en-US"));
    FakeRecognizer cloudOnly;
    cloudOnly.offDevice = {QStringLiteral("en-US")};
    expectFailure(cloudOnly, someAudio, QStringLiteral("Protocol error: No on-device speech model for en-US"));
    EXPECT_FALSE(LegacySpeech::isAvailable(cloudOnly));
    EXPECT_TRUE(LegacySpeech::isAvailable(FakeRecognizer()));

    // Without a preference the language falls back to en-US.
    FakeRecognizer fallback;
    EXPECT_EQ(LegacySpeech::locale(std::nullopt, fallback, {}), QStringLiteral("en-US"));
    EXPECT_EQ(AppleSpeechProvider::resolveLocale(QStringLiteral("fr-FR"), fallback, english), QStringLiteral("en-US"));
    EXPECT_THROW(AppleSpeechProvider::resolveLocale(std::nullopt, german, {{QStringLiteral("fr-FR")}, {}}), STTError);
}

TEST(OnDeviceTranscription, EmptyAudioAsksNoPermission)
{
    FakeRecognizer recognizer;
    recognizer.status = SpeechAuthorization::notDetermined;
    EXPECT_EQ(transcribe(recognizer, {}), Transcript::empty(QStringLiteral("apple"), QStringLiteral("sf-speech"),
                                                             STTMode::batch));
    EXPECT_EQ(recognizer.authorizationRequests, 0);
    EXPECT_FALSE(recognizer.request);
}

TEST(OnDeviceTranscription, Permission)
{
    struct Case {
        SpeechAuthorization status;
        SpeechAuthorization answer;
        bool allowed;
        int requests;
    };
    using A = SpeechAuthorization;
    const Case cases[] = {
        {A::authorized, A::denied, true, 0},
        {A::notDetermined, A::authorized, true, 1},
        {A::notDetermined, A::denied, false, 1},
        {A::denied, A::authorized, false, 0},
        {A::restricted, A::authorized, false, 0},
    };
    for (const auto& c : cases) {
        FakeRecognizer recognizer;
        recognizer.status = c.status;
        recognizer.answer = c.answer;
        if (c.allowed) {
            EXPECT_NO_THROW(transcribe(recognizer));
        } else {
            try {
                transcribe(recognizer);
                ADD_FAILURE() << "allowed";
            } catch (const STTError& error) {
                EXPECT_EQ(error.description(), QStringLiteral("Protocol error: Speech recognition not allowed"));
            }
        }
        EXPECT_EQ(recognizer.authorizationRequests, c.requests);
    }
}

TEST(OnDeviceTranscription, RequestCarriesTheAudioAndAtMost100Keyterms)
{
    FakeRecognizer recognizer;
    STTOptions many = options;
    for (int i = 0; i < 150; ++i)
        many.keyterms.append(QString::number(i));
    const TranscriptWord word{QStringLiteral("hello"), std::nullopt, 0.1, 0.4, 0.9, std::nullopt};
    recognizer.replies = {{RecognitionResult{true, QStringLiteral(" \nHello there \n"), {word}}, std::nullopt}};
    const auto transcript = transcribe(recognizer, someAudio, many, QStringLiteral("en_us"));

    EXPECT_EQ(transcript, (Transcript{QStringLiteral("Hello there"), {word}, {QStringLiteral("en")},
                                      QStringLiteral("apple"), QStringLiteral("sf-speech"), STTMode::batch}));
    ASSERT_TRUE(recognizer.request);
    EXPECT_EQ(recognizer.request->contextualStrings, many.keyterms.mid(0, 100));
    EXPECT_EQ(recognizer.request->localeID, QStringLiteral("en-US"));
    EXPECT_TRUE(recognizer.request->requiresOnDeviceRecognition);
    EXPECT_FALSE(recognizer.request->shouldReportPartialResults);
    EXPECT_EQ(recognizer.fileSeen, PCM::wav(someAudio, 16000));
    EXPECT_TRUE(QFileInfo(recognizer.request->audioFile).fileName().startsWith(QStringLiteral("tovik-")));
    EXPECT_FALSE(QFile::exists(recognizer.request->audioFile));

    many.keyterms = many.keyterms.mid(0, 100);
    transcribe(recognizer, someAudio, many);
    EXPECT_EQ(recognizer.request->contextualStrings.size(), 100);
}

TEST(OnDeviceTranscription, AnswersOnceAndMapsFailures)
{
    const auto before = leftoverFiles();
    const RecognitionResult partial{false, QStringLiteral("hel"), {}};
    const RecognitionResult final{true, QStringLiteral("hello"), {}};
    const RecognitionFailure noSpeech{QStringLiteral("kAFAssistantErrorDomain"), 203, QStringLiteral("No speech")};
    const RecognitionFailure broken{QStringLiteral("pocketsphinx"), 5, QStringLiteral("The decoder failed")};
    struct Case {
        const char* name;
        std::vector<Reply> replies;
        std::optional<QString> text; // none: fails with `error`
        QString error;
    };
    const Case cases[] = {
        {"final, then an error", {{final, std::nullopt}, {std::nullopt, broken}}, QStringLiteral("hello"), {}},
        {"partial, then final", {{partial, std::nullopt}, {final, std::nullopt}}, QStringLiteral("hello"), {}},
        {"no speech heard", {{std::nullopt, noSpeech}}, QString(), {}},
        {"white space only", {{RecognitionResult{true, QStringLiteral("  \n"), {}}, std::nullopt}}, QString(), {}},
        {"decoder failure, then final", {{std::nullopt, broken}, {final, std::nullopt}}, std::nullopt,
         QStringLiteral("Protocol error: On-device speech: The decoder failed (pocketsphinx 5)")},
    };
    for (const auto& c : cases) {
        FakeRecognizer recognizer;
        recognizer.replies = c.replies;
        if (c.text) {
            const auto transcript = transcribe(recognizer);
            EXPECT_EQ(transcript.text, *c.text) << c.name;
            EXPECT_EQ(transcript.languages.isEmpty(), c.text->isEmpty()) << c.name;
        } else {
            try {
                transcribe(recognizer);
                ADD_FAILURE() << c.name;
            } catch (const STTError& error) {
                EXPECT_EQ(error.description(), c.error) << c.name;
            }
        }
    }
    EXPECT_EQ(leftoverFiles(), before);
}

TEST(OnDeviceTranscription, PrepareLoadsTheResolvedLocale)
{
    auto recognizer = std::make_shared<FakeRecognizer>();
    AppleSpeechProvider(QStringLiteral("en-GB"), recognizer).prepare();
    EXPECT_EQ(recognizer->prepared, QStringList{QStringLiteral("en-US")});
}

// Real decoding, on recordings from Debian's pocketsphinx test data.
TEST(PocketSphinx, DecodesRecordedSpeechWithTimedWords)
{
    const QString folder = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/");
    QFile file(folder + QStringLiteral("sense_and_sensibility_01_austen_64kb-0880.wav"));
    QFile other(folder + QStringLiteral("sense_and_sensibility_01_austen_64kb-0930.wav"));
    if (!file.open(QIODevice::ReadOnly) || !other.open(QIODevice::ReadOnly) || !AppleSpeechProvider::isAvailable())
        GTEST_SKIP() << "pocketsphinx test data or model not installed";
    const auto audio = PCM::pcmFromWAV(file.readAll());
    const auto otherAudio = PCM::pcmFromWAV(other.readAll());
    ASSERT_TRUE(audio && otherAudio);
    const AppleSpeechProvider engine(QStringLiteral("en-US"), PocketSphinxRecognizer::shared());
    engine.prepare();
    const auto first = engine.transcribe(audio->pcm, options);
    engine.transcribe(otherAudio->pcm, options);
    const auto again = engine.transcribe(audio->pcm, options);

    // "he was not an ill disposed young man"; a dictation in between leaves no trace on
    // the next one.
    EXPECT_TRUE(first.text.startsWith(QStringLiteral("he was not"))) << first.text.toStdString();
    EXPECT_TRUE(first.text.endsWith(QStringLiteral("young man"))) << first.text.toStdString();
    EXPECT_EQ(again, first);
    EXPECT_EQ(first.languages, QStringList{QStringLiteral("en")});
    ASSERT_EQ(first.words.size(), first.text.split(u' ').size());
    EXPECT_EQ(first.words[0].text, QStringLiteral("he"));
    EXPECT_EQ(first.words[1].text, QStringLiteral("was")); // "was(2)" names a pronunciation
    for (qsizetype i = 1; i < first.words.size(); ++i)
        EXPECT_LE(first.words[i - 1].end, first.words[i].start);
    EXPECT_LE(first.words.back().end, PCM::duration(audio->pcm, 16000) + 0.01);
    for (const auto& word : first.words)
        EXPECT_TRUE(word.confidence && *word.confidence >= 0 && *word.confidence <= 1);

    // Silence alone yields no words.
    EXPECT_EQ(engine.transcribe(QByteArray(32000, '\0'), options).text, QString());
}
