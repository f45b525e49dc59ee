#include <gtest/gtest.h>

#include "core/audio/pcm.h"
#include "core/providers/openai_linear_resampler.h"
#include "core/providers/openai_transcribe_api.h"
#include "core/net/stt_error.h"
#include "support/test_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

using namespace tovik;
using namespace tovik::OpenAITranscribeAPI;
using namespace Qt::StringLiterals;

namespace {

RealtimeEvent event(const QByteArray& json)
{
    const auto parsed = parseRealtimeEvent(json);
    EXPECT_TRUE(parsed.has_value()) << json.constData();
    return parsed.value_or(RealtimeEvent{});
}

QByteArray pcm(std::initializer_list<std::int16_t> samples)
{
    QByteArray bytes;
    for (const auto s : samples) {
        bytes.append(char(s & 0xFF));
        bytes.append(char((s >> 8) & 0xFF));
    }
    return bytes;
}

std::vector<std::int16_t> samplesOf(const QByteArray& bytes)
{
    return PCM::samples(bytes);
}

TokenLogprob token(const char* text, double logprob)
{
    return TokenLogprob{QString::fromUtf8(text), std::nullopt, logprob};
}

} // namespace

TEST(OpenAIProtocol, KeywordsAndLanguageHints)
{
    EXPECT_EQ(sanitizeKeywords({u"Foo\nBar"_s, u"  foo   bar "_s, u"<b>x</b>"_s, u"FOO BAR"_s, QString(101, u'a')}),
              (QStringList{u"FooBar"_s, u"foo bar"_s, u"bx/b"_s}));
    QStringList many;
    for (int i = 0; i < 120; ++i)
        many.append(u"w"_s + QString::number(i));
    EXPECT_EQ(sanitizeKeywords(many).size(), 100);
    EXPECT_EQ(sanitizeKeywords(many).last(), u"w99"_s);

    EXPECT_EQ(languageHints({u"en-US"_s, u"en-GB"_s, u"zh-TW"_s, u"zh_Hant"_s, u"eng"_s}),
              (QStringList{u"en"_s, u"zh-tw"_s, u"zh-hant"_s}));
}

TEST(OpenAIProtocol, PromptFollowsTheModel)
{
    const auto style = std::optional(u"Hello there."_s);
    const QStringList words{u"kubectl"_s, u"Postgres"_s};
    EXPECT_EQ(buildPrompt(u"gpt-4o-transcribe"_s, words, style), u"Hello there. Terms: kubectl, Postgres."_s);
    EXPECT_EQ(buildPrompt(u"gpt-4o-transcribe"_s, words, std::nullopt), u"Terms: kubectl, Postgres."_s);
    EXPECT_EQ(buildPrompt(u"gpt-4o-transcribe"_s, {}, std::nullopt), std::nullopt);
    EXPECT_EQ(buildPrompt(u"gpt-transcribe"_s, words, style), style);
    EXPECT_EQ(buildPrompt(u"gpt-transcribe"_s, words, u"  "_s), std::nullopt);
    EXPECT_EQ(buildPrompt(u"gpt-4o-transcribe-diarize"_s, words, style), std::nullopt);
    EXPECT_EQ(buildPrompt(u"gpt-realtime-whisper-1"_s, words, style), std::nullopt);

    const QString full(600, u's');
    EXPECT_EQ(buildPrompt(u"gpt-4o-transcribe"_s, words, full + u"tail"_s), full);
    // The list stops at the first word that no longer fits in 600 characters.
    const QString style580(580, u's');
    const auto cut = buildPrompt(u"gpt-4o-transcribe"_s, {u"abcdefgh"_s, u"b"_s, u"c"_s, u"dd"_s}, style580);
    EXPECT_EQ(cut, style580 + u" Terms: abcdefgh, b."_s);
    EXPECT_LE(cut->size(), 600);

    EXPECT_TRUE(supportsLogprobs(u"gpt-4o-mini-transcribe"_s));
    EXPECT_FALSE(supportsLogprobs(u"gpt-4o-transcribe-diarize"_s));
    EXPECT_FALSE(supportsLogprobs(u"gpt-transcribe"_s));
}

TEST(OpenAIProtocol, SessionUpdateMessage)
{
    const STTOptions options{{u"kubectl"_s}, {u"en-US"_s, u"es"_s}, 16000};
    EXPECT_EQ(sessionUpdateMessage(u"gpt-transcribe"_s, options, u"Style."_s),
              u"{\"session\":{\"audio\":{\"input\":{\"format\":{\"rate\":24000,\"type\":\"audio/pcm\"},"
              u"\"transcription\":{\"keywords\":[\"kubectl\"],\"languages\":[\"en\",\"es\"],\"model\":\"gpt-transcribe\","
              u"\"prompt\":\"Style.\"},\"turn_detection\":null}},\"type\":\"transcription\"},\"type\":\"session.update\"}"_s);

    auto transcriptionOf = [](const QString& message) {
        return QJsonDocument::fromJson(message.toUtf8())
            .object()[u"session"_s][u"audio"_s][u"input"_s][u"transcription"_s]
            .toObject();
    };
    const auto other = transcriptionOf(sessionUpdateMessage(u"gpt-4o-transcribe"_s, options, std::nullopt));
    EXPECT_FALSE(other.contains(u"keywords"_s));
    EXPECT_FALSE(other.contains(u"languages"_s));
    EXPECT_EQ(other[u"prompt"_s].toString(), u"Terms: kubectl."_s);
    const auto noWords = transcriptionOf(sessionUpdateMessage(u"gpt-transcribe"_s, STTOptions{{}, {}, 16000}, std::nullopt));
    EXPECT_EQ(noWords.keys(), QStringList{u"model"_s});
}

TEST(OpenAIProtocol, RealtimeEvents)
{
    EXPECT_EQ(event(R"({"type":"transcription_session.created"})").kind, RealtimeEvent::Kind::sessionCreated);
    EXPECT_EQ(event(R"({"type":"session.updated"})").kind, RealtimeEvent::Kind::sessionUpdated);
    EXPECT_EQ(event(R"({"type":"input_audio_buffer.cleared"})").kind, RealtimeEvent::Kind::cleared);
    const auto committed = event(R"({"type":"input_audio_buffer.committed","item_id":"i2","previous_item_id":"i1"})");
    EXPECT_EQ(committed.itemId, u"i2"_s);
    EXPECT_EQ(committed.previousItemId, u"i1"_s);
    const auto completed = event(R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"i",
        "transcript":"Hi.","languages":[{"code":"en"}],"logprobs":[{"token":"Hi","bytes":[72,105],"logprob":-0.1}]})");
    EXPECT_EQ(completed.languages, QStringList{u"en"_s});
    ASSERT_TRUE(completed.logprobs.has_value());
    EXPECT_EQ(completed.logprobs->at(0).bytes, (QList<qint64>{72, 105}));
    const auto failed = event(R"({"type":"conversation.item.input_audio_transcription.failed","item_id":"i"})");
    EXPECT_EQ(failed.text, u"transcription failed"_s);
    const auto error = event(R"({"type":"error"})");
    EXPECT_EQ(error, (RealtimeEvent{RealtimeEvent::Kind::error, {}, std::nullopt, u"unknown error"_s}));
    const auto coded = event(R"({"type":"error","error":{"code":"c","message":"m","event_id":"e"}})");
    EXPECT_EQ(coded.code, u"c"_s);
    EXPECT_EQ(coded.eventId, u"e"_s);
    EXPECT_EQ(event(R"({"type":"rate_limits.updated"})").text, u"rate_limits.updated"_s);

    EXPECT_EQ(parseRealtimeEvent(R"({"item_id":"x"})"), std::nullopt);
    EXPECT_EQ(parseRealtimeEvent(
                  R"({"type":"conversation.item.input_audio_transcription.completed","languages":[{"name":"x"}]})"),
              std::nullopt);
}

TEST(OpenAIProtocol, AccumulatorKeepsCommitOrder)
{
    RealtimeAccumulator accumulator;
    for (const char* json : {
             R"({"type":"input_audio_buffer.committed","item_id":"a"})",
             R"({"type":"input_audio_buffer.committed","item_id":"b"})",
             R"({"type":"input_audio_buffer.committed","item_id":"c"})",
             R"({"type":"conversation.item.input_audio_transcription.delta","item_id":"b","delta":"Sec"})",
             R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"b","transcript":" Second one ","languages":[{"code":"es"}]})",
             R"({"type":"conversation.item.input_audio_transcription.failed","item_id":"c","error":{"message":"bad"}})",
         })
        accumulator.apply(event(json));
    EXPECT_EQ(accumulator.pending(), QStringList{u"a"_s});
    EXPECT_FALSE(accumulator.allFailed());
    accumulator.apply(event(
        R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"a","transcript":"First","languages":[{"code":"en"},{"code":"eng"}]})"));
    EXPECT_TRUE(accumulator.pending().isEmpty());
    EXPECT_TRUE(accumulator.partials.isEmpty());
    const auto transcript = accumulator.transcript(u"gpt-transcribe"_s);
    EXPECT_EQ(transcript.text, u"First Second one"_s);
    EXPECT_EQ(transcript.words.size(), 3);
    EXPECT_EQ(transcript.languages, (QStringList{u"es"_s, u"en"_s}));
    EXPECT_EQ(transcript.mode, STTMode::streaming);

    RealtimeAccumulator failing;
    failing.apply(event(R"({"type":"conversation.item.input_audio_transcription.failed","item_id":"x"})"));
    EXPECT_TRUE(failing.allFailed());
    failing.apply(event(R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"x","transcript":"ok"})"));
    EXPECT_FALSE(failing.allFailed());
    EXPECT_EQ(failing.transcript(u"m"_s).text, u"ok"_s);
}

TEST(OpenAIProtocol, BatchAnswer)
{
    const auto transcript = parseBatchResponse(
        R"({"text":" Hello, world. ","languages":[{"code":"en-US"}],"logprobs":[
            {"token":"Hello","logprob":-0.1},{"token":",","logprob":-0.2},{"token":" world","logprob":-0.3},{"token":".","logprob":-0.05}]})",
        u"gpt-4o-transcribe"_s);
    EXPECT_EQ(transcript.text, u"Hello, world."_s);
    EXPECT_EQ(transcript.languages, QStringList{u"en-us"_s});
    EXPECT_EQ(transcript.mode, STTMode::batch);
    ASSERT_EQ(transcript.words.size(), 2);
    EXPECT_EQ(transcript.words[0].text, u"hello"_s);
    EXPECT_EQ(transcript.words[0].punctuated, u"Hello,"_s);
    EXPECT_NEAR(*transcript.words[0].confidence, std::exp(-0.3), 1e-9);
    EXPECT_NEAR(*transcript.words[1].confidence, std::exp(-0.35), 1e-9);

    auto textOf = [](const QByteArray& bytes) {
        try {
            parseBatchResponse(bytes, u"m"_s);
        } catch (const STTError& error) {
            return error.text();
        }
        return u"no error"_s;
    };
    EXPECT_EQ(textOf("{}"), u"OpenAI batch: missing text"_s);
    EXPECT_EQ(textOf(R"({"text":null})"), u"OpenAI batch: missing text"_s);
    EXPECT_TRUE(textOf("<html>").startsWith(u"OpenAI batch: unreadable response ("_s));
}

TEST(OpenAIWords, TokenOwnersAndConfidences)
{
    EXPECT_TRUE(tokenOwners({token(" Hello", -0.1)}, "Hello").has_value());
    EXPECT_FALSE(tokenOwners({token("Hallo", -0.1)}, "Hello").has_value());
    EXPECT_EQ(tokenOwners({token("a", 0), token("b", 0)}, " ab "), (QList<int>{-1, 0, 1, -1}));

    // Bytes win over the token text; a token that spans two words counts in both.
    const QList<TokenLogprob> tokens{TokenLogprob{u"?"_s, QList<qint64>{0x6F + 256}, -0.5},
                                     TokenLogprob{std::nullopt, std::nullopt, -2.0}, token("n t", -1.0),
                                     token("wo", -0.25)};
    const auto words = OpenAITranscribeAPI::words(u"on two"_s, tokens);
    ASSERT_EQ(words.size(), 2);
    EXPECT_NEAR(*words[0].confidence, std::exp(-1.5), 1e-9);
    EXPECT_NEAR(*words[1].confidence, std::exp(-1.25), 1e-9);

    // A token without a log-probability leaves its word without a confidence.
    const auto partial = OpenAITranscribeAPI::words(u"a b"_s, QList<TokenLogprob>{token("a ", -0.1),
                                                                            TokenLogprob{u"b"_s, std::nullopt, std::nullopt}});
    EXPECT_TRUE(partial[0].confidence.has_value());
    EXPECT_FALSE(partial[1].confidence.has_value());
    EXPECT_EQ(OpenAITranscribeAPI::words(u"Hello … there"_s, std::nullopt).size(), 2);
}

TEST(OpenAIResampler, InterpolatesAcrossChunks)
{
    LinearResampler split{16000, 24000};
    EXPECT_EQ(samplesOf(split.process(pcm({0, 300, 600, 900}))), (std::vector<std::int16_t>{0, 200, 400, 600, 800}));
    EXPECT_EQ(samplesOf(split.process(pcm({1200, 1500}))), (std::vector<std::int16_t>{1000, 1200, 1400}));

    LinearResampler whole{16000, 24000};
    EXPECT_EQ(samplesOf(whole.process(pcm({0, 300, 600, 900, 1200, 1500}))),
              (std::vector<std::int16_t>{0, 200, 400, 600, 800, 1000, 1200, 1400}));
    EXPECT_EQ(whole, split);

    LinearResampler extremes{16000, 24000};
    EXPECT_EQ(samplesOf(extremes.process(pcm({-32768, 32767, -1}))), (std::vector<std::int16_t>{-32768, 10922, 21844, -1}));

    LinearResampler same{24000, 24000};
    EXPECT_EQ(same.process(pcm({1, 2, 3})), pcm({1, 2, 3}));
    EXPECT_EQ(same.produced, 0);
    EXPECT_TRUE(split.process({}).isEmpty());
}
