#include <gtest/gtest.h>

#include "core/providers/assemblyai_messages.h"
#include "support/test_support.h"

using namespace tovik;
using namespace Qt::StringLiterals;
using namespace tovik::assemblyai;

namespace {

Turn turn(qint64 order, const char* text, bool final, bool formatted = false, QList<TranscriptWord> words = {})
{
    Turn t;
    t.order = order;
    t.transcript = QString::fromUtf8(text);
    t.endOfTurn = final;
    t.isFormatted = formatted;
    t.words = std::move(words);
    return t;
}

QList<TranscriptWord> someWords(int count)
{
    return QList<TranscriptWord>(count, TranscriptWord{QStringLiteral("w"), std::nullopt, 0, 0, std::nullopt, std::nullopt});
}

QString textOf(const TurnAccumulator& accumulator)
{
    return accumulator.transcript(QStringLiteral("m"), STTMode::streaming).text;
}

} // namespace

TEST(AssemblyAITurns, VersionsOfOneTurnEndInTheFormattedFinal)
{
    TurnAccumulator accumulator;
    accumulator.ingest(turn(0, "hel", false));
    accumulator.ingest(turn(0, "hello wor", false));
    accumulator.ingest(turn(0, "hello world", true));
    accumulator.ingest(turn(0, "Hello world.", true, true));
    EXPECT_TRUE(accumulator.partials.isEmpty());
    EXPECT_TRUE(accumulator.finals[0].isFormatted);
    EXPECT_EQ(textOf(accumulator), u"Hello world."_s);

    // Late versions never undo it.
    accumulator.ingest(turn(0, "hello world", true));
    accumulator.ingest(turn(0, "hello", false));
    EXPECT_EQ(textOf(accumulator), u"Hello world."_s);
    EXPECT_TRUE(accumulator.partials.isEmpty());
}

TEST(AssemblyAITurns, AnEmptyFinalKeepsThePartialOfItsOrder)
{
    TurnAccumulator accumulator;
    accumulator.ingest(turn(3, "see you", false));
    accumulator.ingest(turn(3, "   ", true));
    EXPECT_EQ(textOf(accumulator), u"see you"_s);
}

TEST(AssemblyAITurns, TurnsAreOrderedByNumberAndTrimmed)
{
    TurnAccumulator accumulator;
    accumulator.ingest(turn(10, "ten", true));
    accumulator.ingest(turn(2, " one ", true));
    accumulator.ingest(turn(9, "two", true));
    accumulator.ingest(turn(4, "   ", true));
    accumulator.ingest(turn(5, "", true, false, someWords(2)));
    const auto transcript = accumulator.transcript(QStringLiteral("model-x"), STTMode::streaming);
    EXPECT_EQ(transcript.text, u"one two ten"_s);
    EXPECT_TRUE(transcript.words.isEmpty()); // a turn with words but no text adds neither
    EXPECT_EQ(transcript.provider, u"assemblyai"_s);
    EXPECT_EQ(transcript.model, u"model-x"_s);
    EXPECT_EQ(transcript.mode, STTMode::streaming);
}

TEST(AssemblyAITurns, LanguagesAreRankedByWords)
{
    TurnAccumulator accumulator;
    auto withLanguage = [](Turn t, const char* code) {
        t.languageCode = QString::fromLatin1(code);
        return t;
    };
    accumulator.ingest(withLanguage(turn(0, "a", true, false, someWords(3)), "en"));
    accumulator.ingest(withLanguage(turn(1, "b", true, false, someWords(5)), "de"));
    accumulator.ingest(withLanguage(turn(2, "c", true, false, someWords(3)), "en"));
    EXPECT_EQ(accumulator.transcript({}, STTMode::streaming).languages, (QStringList{u"en"_s, u"de"_s}));

    TurnAccumulator wordless;
    wordless.ingest(withLanguage(turn(0, "a", true), "de"));
    wordless.ingest(withLanguage(turn(1, "b", true), "en"));
    EXPECT_EQ(wordless.transcript({}, STTMode::streaming).languages, (QStringList{u"de"_s, u"en"_s}));
}

TEST(AssemblyAIMessages, ParsesEachKindOfMessage)
{
    auto begin = parseMessage(R"({"type":"Begin","id":"s1","configuration":{"model":"u3"}})");
    EXPECT_EQ(begin.kind, Event::Kind::begin);
    EXPECT_EQ(begin.id, u"s1"_s);
    EXPECT_EQ(begin.model, u"u3"_s);

    auto bare = parseMessage(R"({"type":"Turn"})");
    EXPECT_EQ(bare.kind, Event::Kind::turn);
    EXPECT_EQ(bare.turn, Turn{});

    auto turnMessage = parseMessage(R"({"type":"Turn","turn_order":4,"end_of_turn":true,"turn_is_formatted":true,
        "transcript":"Hi.","language_code":"en-US","language_confidence":0.9,
        "words":[{"text":"Hi.","start":1500,"end":1820,"confidence":0.8,"word_is_final":true}]})");
    EXPECT_EQ(turnMessage.turn.order, 4);
    EXPECT_EQ(turnMessage.turn.languageCode, u"en"_s);
    ASSERT_EQ(turnMessage.turn.words.size(), 1);
    EXPECT_EQ(turnMessage.turn.words[0],
              (TranscriptWord{u"Hi."_s, u"Hi."_s, 1.5, 1.82, 0.8, std::nullopt}));

    auto unformatted = parseMessage(R"({"type":"Turn","words":[{"text":"hi","start":0,"end":10}]})");
    EXPECT_EQ(unformatted.turn.words[0].punctuated, std::nullopt);

    auto end = parseMessage(R"({"type":"Termination","audio_duration_seconds":3.5})");
    EXPECT_EQ(end.kind, Event::Kind::termination);
    EXPECT_EQ(end.audioSeconds, 3.5);
    EXPECT_EQ(end.sessionSeconds, std::nullopt);

    auto error = parseMessage(R"({"type":"Error","error_code":3005})");
    EXPECT_EQ(error.kind, Event::Kind::error);
    EXPECT_EQ(error.code, 3005);
    EXPECT_EQ(error.text, u"unknown error"_s);

    EXPECT_EQ(parseMessage(R"({"type":"SpeechStarted"})").kind, Event::Kind::speechStarted);
    auto lower = parseMessage(R"({"type":"turn"})");
    EXPECT_EQ(lower.kind, Event::Kind::other);
    EXPECT_EQ(lower.text, u"turn"_s);
    EXPECT_EQ(parseMessage(R"({"a":1})").text, u""_s);
}

TEST(AssemblyAIMessages, UnparseableMessagesNameTheirContext)
{
    struct Case {
        const char* message;
        const char* context;
    };
    const Case cases[] = {
        {"not json", "streaming message"},
        {R"({"type":5})", "streaming message"},
        {R"({"type":"Turn","turn_order":"x"})", "Turn message"},
        {R"({"type":"Turn","turn_order":1.5})", "Turn message"},
        {R"({"type":"Turn","words":[{"text":"a","start":1}]})", "Turn message"},
        {R"({"type":"Begin","configuration":"x"})", "Begin message"},
        {R"({"type":"Error","error":7})", "Error message"},
    };
    for (const auto& c : cases) {
        try {
            parseMessage(QByteArray(c.message));
            ADD_FAILURE() << c.message;
        } catch (const STTError& error) {
            EXPECT_EQ(error.kind(), STTError::Kind::protocolError);
            EXPECT_TRUE(error.text().startsWith(u"AssemblyAI: unparseable "_s + QLatin1String(c.context) + u" ("_s))
                << error.text().toStdString();
            EXPECT_TRUE(error.text().endsWith(u')'));
        }
    }
}

TEST(AssemblyAIMessages, LanguageHintsAreReducedToTheirBase)
{
    EXPECT_EQ(steeringLanguages({u"en-US"_s, u"EN_gb"_s, u"de"_s, u"pt-BR"_s, u"-"_s, u"_x"_s}),
              (QStringList{u"en"_s, u"de"_s, u"pt"_s, u"x"_s}));
    EXPECT_EQ(normalizeLanguage(u"en-US"_s), u"en"_s);
    EXPECT_EQ(normalizeLanguage(u"-"_s), std::nullopt);
    EXPECT_EQ(normalizeLanguage(u""_s), std::nullopt);
    EXPECT_EQ(normalizeLanguage(std::nullopt), std::nullopt);
}
