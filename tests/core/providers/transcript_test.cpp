#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

#include "core/providers/stt_provider.h"

using namespace tovik;

namespace {
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

TEST(TranscriptJson, EmptyTranscriptKeepsItsNamesAndWritesEveryKey)
{
    const auto empty = Transcript::empty(QStringLiteral("apple"), QStringLiteral("sf-speech"), STTMode::batch);
    const auto json = *toJson(empty);
    EXPECT_EQ(json.value(QStringLiteral("text")).toString(), QString());
    EXPECT_TRUE(json.value(QStringLiteral("words")).toArray().isEmpty());
    EXPECT_TRUE(json.value(QStringLiteral("languages")).toArray().isEmpty());
    EXPECT_EQ(json.value(QStringLiteral("provider")).toString(), QStringLiteral("apple"));
    EXPECT_EQ(json.value(QStringLiteral("model")).toString(), QStringLiteral("sf-speech"));
    EXPECT_EQ(json.value(QStringLiteral("mode")).toString(), QStringLiteral("batch"));
    EXPECT_EQ(transcriptFromJson(json), empty);
}

TEST(TranscriptJson, AbsentWordFieldsAreLeftOutAndReadBackAbsent)
{
    const TranscriptWord bare{QStringLiteral("hi"), std::nullopt, 0.5, 0.75, std::nullopt, std::nullopt};
    const auto json = *toJson(bare);
    EXPECT_EQ(json.keys(), (QStringList{QStringLiteral("end"), QStringLiteral("start"), QStringLiteral("text")}));
    EXPECT_EQ(transcriptWordFromJson(json), bare);

    const TranscriptWord full{QStringLiteral("hi"), QStringLiteral("Hi,"), 0.5, 0.75, 0.9, QStringLiteral("en")};
    const Transcript transcript{QStringLiteral("Hi,"), {full, bare}, {QStringLiteral("en")}, QStringLiteral("deepgram"),
                                QStringLiteral("nova-3-multi"), STTMode::streaming};
    EXPECT_EQ(transcriptFromJson(*toJson(transcript)), transcript);
    EXPECT_EQ(decodeTranscriptWords(*encodeTranscriptWords(transcript.words)), transcript.words);
}

TEST(TranscriptJson, UnreadableValuesFail)
{
    const char* rejected[] = {
        R"({"text":"a","start":1})",                                // no end
        R"({"text":1,"start":0,"end":1})",                          // text not a string
        R"({"text":"a","start":"0","end":1})",                      // start not a number
        R"({"text":"a","start":0,"end":1,"confidence":"high"})",    // confidence not a number
        R"({"text":"a","start":0,"end":1,"language":5})",           // language not a string
    };
    for (const char* json : rejected)
        EXPECT_FALSE(transcriptWordFromJson(object(json))) << json;
    EXPECT_TRUE(transcriptWordFromJson(object(R"({"text":"a","start":0,"end":1,"extra":true})")));

    const char* good = R"({"text":"","words":[],"languages":[],"provider":"p","model":"m","mode":"batch"})";
    ASSERT_TRUE(transcriptFromJson(object(good)));
    for (const char* mode : {"\"Batch\"", "\"live\"", "1"}) {
        auto json = QString::fromUtf8(good).replace(QStringLiteral("\"batch\""), QString::fromUtf8(mode));
        EXPECT_FALSE(transcriptFromJson(QJsonDocument::fromJson(json.toUtf8()).object())) << mode;
    }
    EXPECT_FALSE(transcriptFromJson(object(R"({"text":"","words":[],"languages":[],"provider":"p","mode":"batch"})")));
    EXPECT_FALSE(decodeTranscriptWords("[{\"text\":\"a\"}]"));
    EXPECT_FALSE(decodeTranscriptWords("{}"));
}

TEST(TranscriptJson, NumbersJsonCannotHoldAreNotWritten)
{
    TranscriptWord word{QStringLiteral("a"), std::nullopt, 0, NAN, std::nullopt, std::nullopt};
    EXPECT_FALSE(toJson(word));
    EXPECT_FALSE(encodeTranscriptWords({word}));
    word.end = 1;
    word.confidence = INFINITY;
    EXPECT_FALSE(toJson(Transcript{QStringLiteral("a"), {word}, {}, {}, {}, STTMode::batch}));
}

TEST(STTStreamDefaults, NoTranscriptAndNoTiming)
{
    struct Bare final : STTStream {
        void send(const QByteArray&) override {}
        Transcript finish() override { return {}; }
        void cancel() override {}
    } stream;
    EXPECT_EQ(stream.currentTranscript(), std::nullopt);
    EXPECT_EQ(stream.finishTiming(), STTFinishTiming{});
}
