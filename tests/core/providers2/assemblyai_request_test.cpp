#include <gtest/gtest.h>

#include "core/providers/assemblyai_batch.h"
#include "core/providers/assemblyai_chunker.h"
#include "core/providers/assemblyai_request.h"
#include "support/test_support.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace tovik;
using namespace tovik::assemblyai;
using namespace Qt::StringLiterals;

namespace {

using Pairs = QList<std::pair<QString, QString>>;

STTOptions options(QStringList languages, QStringList keyterms = {})
{
    return STTOptions{std::move(keyterms), std::move(languages), 16000};
}

std::optional<QString> valueOf(const Pairs& pairs, const QString& key)
{
    for (const auto& [k, v] : pairs) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

QStringList keysOf(const Pairs& pairs)
{
    QStringList keys;
    for (const auto& pair : pairs)
        keys.append(pair.first);
    return keys;
}

QStringList numbered(int count, const QString& prefix = u"term"_s)
{
    QStringList terms;
    for (int i = 0; i < count; ++i)
        terms.append(prefix + QString::number(i));
    return terms;
}

QJsonObject bodyOf(const QString& model, const STTOptions& o)
{
    return QJsonDocument::fromJson(batchRequestBody(u"https://cdn/x"_s, model, o)).object();
}

} // namespace

TEST(AssemblyAIRequest, QueryOfTheRegisteredModels)
{
    const auto pro = streamingQuery(Models::universal36Pro, options({u"en"_s, u"de"_s}, {u"Kubernetes"_s}));
    EXPECT_EQ(keysOf(pro), (QStringList{u"speech_model"_s, u"encoding"_s, u"sample_rate"_s, u"language_codes"_s,
                                        u"language_detection"_s, u"keyterms_prompt"_s}));
    EXPECT_EQ(valueOf(pro, u"language_codes"_s), u"[\"en\",\"de\"]"_s);
    EXPECT_EQ(valueOf(pro, u"sample_rate"_s), u"16000"_s);

    const auto multi = streamingQuery(Models::universalStreamingMultilingual, options({u"en"_s, u"de"_s}));
    EXPECT_EQ(keysOf(multi), (QStringList{u"speech_model"_s, u"encoding"_s, u"sample_rate"_s, u"format_turns"_s,
                                          u"language_detection"_s}));

    const auto english = streamingQuery(Models::universalStreamingEnglish, options({}));
    EXPECT_EQ(valueOf(english, u"format_turns"_s), u"true"_s);
    EXPECT_EQ(valueOf(english, u"language_detection"_s), std::nullopt);

    // en-US and en-GB are one language: no list even for the pro model.
    EXPECT_EQ(valueOf(streamingQuery(Models::universal36Pro, options({u"en-US"_s, u"en-GB"_s})), u"language_codes"_s),
              std::nullopt);
}

TEST(AssemblyAIRequest, LiveKeyTermsAreCleanedAndLimited)
{
    QStringList terms = numbered(150);
    terms.prepend(QString(51, u'x'));
    terms.prepend(u"kubernetes"_s);
    terms.prepend(u"Kubernetes"_s);
    terms.prepend(u"  multi\tword   term "_s);
    const auto limited = limitStreamingKeyterms(terms);
    ASSERT_EQ(limited.size(), 100);
    EXPECT_EQ(limited[0], u"multi word term"_s);
    EXPECT_EQ(limited[1], u"Kubernetes"_s);
    EXPECT_EQ(limited[2], u"term0"_s);
    EXPECT_EQ(limited.last(), u"term97"_s);
    EXPECT_EQ(limitStreamingKeyterms({QString(50, u'é')}).size(), 1);

    EXPECT_EQ(valueOf(streamingQuery(Models::universal36Pro, options({}, {u" "_s, QString(60, u'a')})),
                      u"keyterms_prompt"_s),
              std::nullopt);
}

TEST(AssemblyAIRequest, AddressEncodesTheQuery)
{
    EXPECT_EQ(jsonArray({u"a/b"_s, u"ü\"q"_s}), u"[\"a/b\",\"ü\\\"q\"]"_s);
    EXPECT_EQ(encodeQuery({{u"k y"_s, u"a/b~é"_s}}), u"k%20y=a%2Fb~%C3%A9"_s);

    const QUrl url = streamingURL(Models::universal36Pro, options({}, {u"TCP/IP"_s}));
    EXPECT_EQ(url.scheme(), u"wss"_s);
    EXPECT_EQ(url.host(), u"streaming.assemblyai.com"_s);
    EXPECT_EQ(url.path(), u"/v3/ws"_s);
    EXPECT_EQ(url.query(QUrl::FullyEncoded),
              u"speech_model=universal-3-6-pro&encoding=pcm_s16le&sample_rate=16000&language_detection=true"
              u"&keyterms_prompt=%5B%22TCP%2FIP%22%5D"_s);
}

TEST(AssemblyAIChunker, GathersFiftyMillisecondsUpToOneSecond)
{
    auto chunker = AudioChunker::forSampleRate(16000);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(chunker.append(QByteArray(320, 'a')).isEmpty());
    EXPECT_EQ(chunker.append(QByteArray(320, 'a')), QList<QByteArray>{QByteArray(1600, 'a')});

    const auto big = chunker.append(QByteArray(100000, 'b'));
    ASSERT_EQ(big.size(), 4);
    EXPECT_EQ(big[0].size(), 32000);
    EXPECT_EQ(big[3].size(), 4000);
    EXPECT_TRUE(chunker.pending.isEmpty());
    EXPECT_EQ(chunker.flush(), std::nullopt);

    const auto odd = chunker.append(QByteArray(1601, 'c'));
    EXPECT_EQ(odd, QList<QByteArray>{QByteArray(1600, 'c')});
    EXPECT_EQ(chunker.flush(), QByteArray("c") + QByteArray(1599, '\0'));
    EXPECT_TRUE(chunker.pending.isEmpty());
}

TEST(AssemblyAIChunker, TinySampleRatesDoNotHang)
{
    for (const int rate : {0, 1, 10, 19}) {
        auto chunker = AudioChunker::forSampleRate(rate);
        const auto chunks = chunker.append(QByteArray(7, 'x'));
        qsizetype sent = 0;
        for (const auto& chunk : chunks)
            sent += chunk.size();
        EXPECT_EQ(sent + chunker.pending.size(), 7) << rate;
    }
}

TEST(AssemblyAIBatchRequest, LanguageFieldsFollowTheModel)
{
    struct Case {
        const char* name;
        QString model;
        QStringList languages;
        bool codes;
        bool codeSwitching;
    };
    const Case cases[] = {
        {"pro, two", Models::universal35Pro, {u"en-US"_s, u"de-CH"_s}, true, false},
        {"pro, one", Models::universal35Pro, {u"fr"_s}, false, false},
        {"u2, en and es", Models::universal2, {u"en"_s, u"es"_s}, true, false},
        {"u2, fr and es", Models::universal2, {u"fr"_s, u"es"_s}, false, true},
        {"u2, three with en", Models::universal2, {u"en"_s, u"es"_s, u"de"_s}, false, true},
    };
    for (const auto& c : cases) {
        const auto body = batchRequest(u"https://cdn/x"_s, c.model, options(c.languages));
        EXPECT_EQ(body.languageCodes.has_value(), c.codes) << c.name;
        EXPECT_EQ(body.languageDetection, c.codes ? std::nullopt : std::optional(true)) << c.name;
        EXPECT_EQ(body.languageDetectionOptions.has_value(), c.codeSwitching) << c.name;
    }
    EXPECT_EQ(batchRequest({}, Models::universal35Pro, options({u"en-US"_s, u"de-CH"_s})).languageCodes,
              (QStringList{u"en"_s, u"de"_s}));
}

TEST(AssemblyAIBatchRequest, BodyBytesAreCompactSortedAndLeaveOutAbsentFields)
{
    const QByteArray body = batchRequestBody(u"https://cdn.example/up/1"_s, Models::universal2, options({u"fr"_s}));
    EXPECT_EQ(body, QByteArray(R"({"audio_url":"https://cdn.example/up/1","disfluencies":true,"format_text":true,)"
                               R"("language_detection":true,"language_detection_options":{"code_switching":true},)"
                               R"("punctuate":true,"speech_models":["universal-2"]})"));
}

TEST(AssemblyAIBatchRequest, KeyTermsAreCappedByModelAndWordCount)
{
    EXPECT_EQ(bodyOf(Models::universal35Pro, options({}, numbered(1200)))[u"keyterms_prompt"_s].toArray().size(), 1000);
    EXPECT_EQ(bodyOf(Models::universal2, options({}, numbered(1200)))[u"keyterms_prompt"_s].toArray().size(), 200);
    EXPECT_FALSE(bodyOf(Models::universal35Pro, options({})).contains(u"keyterms_prompt"_s));

    const QString sevenWords = u"one two three four five six seven"_s;
    const QString longSix = u"aaaaaaaaaaaaa bbbbbbbbbbbbb ccccccccccccc ddddddddddddd eeeeeeeeeeeee ffffffffff"_s;
    EXPECT_EQ(longSix.size(), 80);
    EXPECT_EQ(limitBatchKeyterms({sevenWords, longSix}, Models::universal35Pro), QStringList{longSix});
}

TEST(AssemblyAIBatchTranscript, ReadsTheFinishedTranscript)
{
    const auto transcript = parseBatchTranscript(
        R"({"status":"completed","text":"  Hi there. ","language_code":"en_us","speech_model_used":"u-used",
            "words":[{"text":"Hi","start":100,"end":300,"confidence":0.5},{"text":"there.","start":300,"end":700}]})",
        u"requested"_s);
    EXPECT_EQ(transcript.text, u"Hi there."_s);
    EXPECT_EQ(transcript.languages, QStringList{u"en"_s});
    EXPECT_EQ(transcript.model, u"u-used"_s);
    EXPECT_EQ(transcript.provider, u"assemblyai"_s);
    EXPECT_EQ(transcript.mode, STTMode::batch);
    ASSERT_EQ(transcript.words.size(), 2);
    EXPECT_EQ(transcript.words[1], (TranscriptWord{u"there."_s, u"there."_s, 0.3, 0.7, std::nullopt, std::nullopt}));

    const auto blank = parseBatchTranscript(R"({"status":"completed","text":"   "})", u"requested"_s);
    EXPECT_EQ(blank.text, u""_s);
    EXPECT_TRUE(blank.words.isEmpty());
    EXPECT_TRUE(blank.languages.isEmpty());
    EXPECT_EQ(blank.model, u"requested"_s);
}

TEST(AssemblyAIBatchTranscript, FailuresCarryTheirTexts)
{
    auto textOf = [](const QByteArray& bytes) {
        try {
            parseBatchTranscript(bytes, u"m"_s);
        } catch (const STTError& error) {
            return error.text();
        }
        return u"no error"_s;
    };
    EXPECT_EQ(textOf(R"({"status":"error"})"), u"AssemblyAI transcript failed: unknown error"_s);
    EXPECT_EQ(textOf(R"({"status":"error","error":"bad audio"})"), u"AssemblyAI transcript failed: bad audio"_s);
    EXPECT_TRUE(textOf(R"({"text":3})").startsWith(u"AssemblyAI: unparseable transcript ("_s));
}
