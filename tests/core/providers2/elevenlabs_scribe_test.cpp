#include <gtest/gtest.h>

#include "core/providers/elevenlabs_scribe.h"
#include "core/net/stt_error.h"
#include "support/test_support.h"

#include <cmath>

using namespace tovik;
using namespace tovik::ElevenLabsScribe;
using namespace Qt::StringLiterals;

namespace {

STTOptions options(QStringList keyterms = {}, QStringList languages = {}, int rate = 16000)
{
    return STTOptions{std::move(keyterms), std::move(languages), rate};
}

ScribeWord word(const char* text, double start, double end)
{
    return ScribeWord{QString::fromUtf8(text), start, end, u"word"_s, std::nullopt, std::nullopt};
}

RealtimeEvent event(const QByteArray& json)
{
    const auto parsed = parseRealtimeEvent(json);
    EXPECT_TRUE(parsed.has_value()) << json.constData();
    return parsed.value_or(RealtimeEvent{});
}

} // namespace

TEST(ElevenLabsScribeQuery, PlainQueryAndItsVariants)
{
    EXPECT_EQ(realtimeURL(u"scribe_v2_realtime"_s, options(), false).query(QUrl::FullyEncoded),
              u"model_id=scribe_v2_realtime&audio_format=pcm_16000&commit_strategy=manual&include_timestamps=true"
              u"&include_language_detection=true&no_verbatim=false"_s);
    const QUrl url = realtimeURL(u"m"_s, options(), false);
    EXPECT_EQ(url.scheme(), u"wss"_s);
    EXPECT_EQ(url.host(), u"api.elevenlabs.io"_s);
    EXPECT_EQ(url.path(), u"/v1/speech-to-text/realtime"_s);
    EXPECT_EQ(batchEndpoint(), QUrl(u"https://api.elevenlabs.io/v1/speech-to-text"_s));

    EXPECT_EQ(realtimeQueryItems(u"m"_s, options({}, {}, 11025), false)[1].second, u"pcm_16000"_s);
    EXPECT_EQ(realtimeQueryItems(u"m"_s, options({}, {}, 44100), false)[1].second, u"pcm_44100"_s);

    const QString query = realtimeURL(u"m"_s, options({u"New York"_s, u"R&D"_s}, {u"en"_s, u"EN"_s, u"de-DE"_s}), true)
                              .query(QUrl::FullyEncoded);
    EXPECT_TRUE(query.contains(u"&keyterms=New%20York&keyterms=R%26D&"_s)) << query.toStdString();
    EXPECT_TRUE(query.endsWith(u"&language_code=en&secondary_languages=de-de"_s)) << query.toStdString();
    EXPECT_FALSE(realtimeURL(u"m"_s, options({}, {u"en"_s}), false).query().contains(u"language"_s.append(u"_code")));
}

TEST(ElevenLabsScribeQuery, KeyTermsAreSanitized)
{
    const QStringList terms{u"[<>]"_s, QString(21, u'a'), u"one two three four five six"_s, u"  Foo \n bar "_s,
                            u"FOO BAR"_s, u"a{b}c"_s, u"ok"_s};
    EXPECT_EQ(sanitizeKeyterms(terms, 50, 20, 5), (QStringList{u"Foo bar"_s, u"abc"_s, u"ok"_s}));
    EXPECT_EQ(sanitizeKeyterms(terms, 2, 20, 5), (QStringList{u"Foo bar"_s, u"abc"_s}));
    EXPECT_EQ(sanitizeKeyterms({QString(21, u'a')}, 100, 49, 5).size(), 1);
}

TEST(ElevenLabsScribeEvents, DecodesEachMessageType)
{
    EXPECT_EQ(event(R"({"message_type":"session_started","session_id":"abc"})"),
              (RealtimeEvent{RealtimeEvent::Kind::sessionStarted, u"abc"_s}));
    EXPECT_EQ(event(R"({"message_type":"partial_transcript","text":"he"})"),
              (RealtimeEvent{RealtimeEvent::Kind::partial, u"he"_s}));
    EXPECT_EQ(event(R"({"message_type":"committed_transcript"})"), (RealtimeEvent{RealtimeEvent::Kind::committed}));
    const auto timed = event(R"({"message_type":"committed_transcript_with_timestamps","text":"Hi","language_code":"en",
        "words":[{"text":"Hi","start":0.1,"end":0.3,"type":"word","logprob":-0.1,"speaker_id":"s"}]})");
    EXPECT_EQ(timed.kind, RealtimeEvent::Kind::committedWithTimestamps);
    EXPECT_EQ(timed.language, u"en"_s);
    ASSERT_EQ(timed.words.size(), 1);
    EXPECT_EQ(timed.words[0].speakerId, u"s"_s);
    EXPECT_EQ(event(R"({"message_type":"warning","warning":"slow"})"),
              (RealtimeEvent{RealtimeEvent::Kind::warning, u"slow"_s}));
    EXPECT_EQ(event(R"({"message_type":"quota_exceeded"})"),
              (RealtimeEvent{RealtimeEvent::Kind::error, {}, std::nullopt, {}, u"quota_exceeded"_s}));
    EXPECT_EQ(event(R"({"message_type":"weird","error":"bad"})"),
              (RealtimeEvent{RealtimeEvent::Kind::error, u"bad"_s, std::nullopt, {}, u"weird"_s}));
    EXPECT_EQ(event(R"({"message_type":"weird"})"), (RealtimeEvent{RealtimeEvent::Kind::other, u"weird"_s}));

    EXPECT_EQ(parseRealtimeEvent("nope"), std::nullopt);
    EXPECT_EQ(parseRealtimeEvent(R"({"text":"x"})"), std::nullopt);
    EXPECT_EQ(parseRealtimeEvent(R"({"message_type":"partial_transcript","text":5})"), std::nullopt);
}

TEST(ElevenLabsScribeWords, WordsConfidencesAndTimes)
{
    const QList<ScribeWord> entries{
        ScribeWord{u" Hello, "_s, 1.0, 1.4, std::nullopt, 0.0, std::nullopt},
        ScribeWord{u"(laughs)"_s, 1.4, 2.0, u"audio_event"_s, std::nullopt, std::nullopt},
        ScribeWord{u"world"_s, 2.0, std::nullopt, u"word"_s, -0.105, std::nullopt},
        ScribeWord{u"..."_s, 2.5, 2.6, u"word"_s, std::nullopt, std::nullopt},
    };
    const auto words = transcriptWords(entries, 10);
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[0], (TranscriptWord{u"hello"_s, u"Hello,"_s, 11.0, 11.4, 1.0, std::nullopt}));
    EXPECT_EQ(words[1].start, 12.0);
    EXPECT_EQ(words[1].end, 12.0);
    EXPECT_NEAR(*words[1].confidence, 0.9, 0.001);
}

TEST(ElevenLabsScribeWords, SegmentOffsets)
{
    EXPECT_EQ(segmentOffsetToApply({word("a", 0.3, 0.5)}, 0, 0), 0);
    EXPECT_EQ(segmentOffsetToApply({word("a", 0.3, 0.5)}, 12.0, 11.8), 12.0);
    EXPECT_EQ(segmentOffsetToApply({word("a", 12.1, 13), word("b", 13, 14)}, 12.0, 11.8), 0);
    EXPECT_EQ(segmentOffsetToApply({word("a", 2, 3)}, 12.0, 0), 12.0);
    EXPECT_EQ(segmentOffsetToApply({}, 12.0, 0), 0);
}

TEST(ElevenLabsScribeAccumulator, TwinAnswersMakeOneSegmentAndTimesFollowTheSession)
{
    Accumulator accumulator;
    accumulator.apply(RealtimeEvent{RealtimeEvent::Kind::partial, u"hel"_s});
    accumulator.apply(RealtimeEvent{RealtimeEvent::Kind::committed, u"Hello there."_s});
    EXPECT_EQ(accumulator.latestPartial, u""_s);
    accumulator.apply(RealtimeEvent{RealtimeEvent::Kind::committedWithTimestamps, u"ignored"_s, u"eng"_s,
                                    {word("Hello", 0.1, 0.5), word("there.", 0.6, 0.9)}});
    ASSERT_EQ(accumulator.segments.size(), 1);
    EXPECT_TRUE(accumulator.segments[0].hasPlain && accumulator.segments[0].hasTimestamps);
    EXPECT_EQ(accumulator.segments[0].text, u"Hello there."_s);

    // The second segment's times restart at zero: they move to where its audio began.
    accumulator.apply(RealtimeEvent{RealtimeEvent::Kind::committedWithTimestamps, u"Bye"_s, u"de"_s,
                                    {word("Bye", 0.2, 0.4)}});
    accumulator.apply(RealtimeEvent{RealtimeEvent::Kind::committed, u""_s});
    accumulator.apply(RealtimeEvent{RealtimeEvent::Kind::committed, u" plain only "_s});
    ASSERT_EQ(accumulator.segments.size(), 3);

    const auto transcript = accumulator.transcript(u"rt"_s, {0.0, 12.0});
    EXPECT_EQ(transcript.text, u"Hello there. Bye plain only"_s);
    ASSERT_EQ(transcript.words.size(), 5);
    EXPECT_EQ(transcript.words[2].start, 12.2);
    EXPECT_EQ(transcript.words[3], (TranscriptWord{u"plain"_s, u"plain"_s, 0, 0, std::nullopt, std::nullopt}));
    EXPECT_EQ(transcript.languages, (QStringList{u"en"_s, u"de"_s}));
    EXPECT_EQ(transcript.provider, u"elevenlabs"_s);
    EXPECT_EQ(transcript.mode, STTMode::streaming);
}

TEST(ElevenLabsScribeBatch, ReadsTheAnswer)
{
    const auto transcript = parseBatchResponse(
        R"j({"text":"(laughs) Hello  world ","language_code":"eng","language_probability":0.9,
            "words":[{"text":"(laughs)","start":0,"end":1,"type":"audio_event"},
                     {"text":"Hello","start":1,"end":1.5,"type":"word"},{"text":"world","start":1.6,"end":2}]})j",
        u"scribe_v2"_s);
    EXPECT_EQ(transcript.text, u"Hello world"_s);
    EXPECT_EQ(transcript.words.size(), 2);
    EXPECT_EQ(transcript.languages, QStringList{u"en"_s});
    EXPECT_EQ(transcript.mode, STTMode::batch);
    EXPECT_EQ(transcript.model, u"scribe_v2"_s);

    const auto channels = parseBatchResponse(
        R"({"transcripts":[{"text":"left side","language_code":"fr"},{"text":"right"}]})", u"m"_s);
    EXPECT_EQ(channels.text, u"left side"_s);
    EXPECT_EQ(channels.languages, QStringList{u"fr"_s});
    EXPECT_EQ(channels.words.size(), 2); // untimed, from the text

    const auto onlyEvent = parseBatchResponse(
        R"j({"text":"(music)","words":[{"text":"(music)","type":"audio_event","start":0,"end":3}]})j", u"m"_s);
    EXPECT_EQ(onlyEvent.text, u""_s);
}

TEST(ElevenLabsScribeBatch, UnreadableAnswers)
{
    auto textOf = [](const QByteArray& bytes) {
        try {
            parseBatchResponse(bytes, u"m"_s);
        } catch (const STTError& error) {
            return error.text();
        }
        return u"no error"_s;
    };
    EXPECT_EQ(textOf(R"({"language_code":"en"})"), u"ElevenLabs batch: missing text"_s);
    EXPECT_TRUE(textOf("[1]").startsWith(u"ElevenLabs batch: unreadable response ("_s));
    EXPECT_TRUE(textOf(R"({"text":"a","words":[{"start":1}]})").startsWith(u"ElevenLabs batch: unreadable response ("_s));
}
