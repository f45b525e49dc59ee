#include <gtest/gtest.h>

#include "core/providers/deepgram_messages.h"
#include "core/net/stt_error.h"

using namespace tovik;
using deepgram::Event;
using deepgram::Segment;

namespace {

TranscriptWord word(const char* text, double start, std::optional<QString> language = std::nullopt)
{
    return {QString::fromUtf8(text), std::nullopt, start, start + 0.2, std::nullopt, language};
}

Segment final(double start, const char* transcript, QList<TranscriptWord> words = {})
{
    Segment s;
    s.start = start;
    s.isFinal = true;
    s.transcript = QString::fromUtf8(transcript);
    s.words = std::move(words);
    return s;
}

QString protocolFailure(const QByteArray& message)
{
    try {
        deepgram::parseMessage(message);
    } catch (const STTError& error) {
        EXPECT_EQ(error.kind(), STTError::Kind::protocolError);
        return error.description();
    }
    return {};
}

} // namespace

TEST(DeepgramMessages, ResultsBecomeSegments)
{
    const auto event = deepgram::parseMessage(R"({"type":"Results","start":1.5,"duration":0.8,
        "is_final":true,"speech_final":true,"channel":{"alternatives":[{"transcript":"Hola, world.",
        "languages":["es","en"],"words":[{"word":"hola","punctuated_word":"Hola,","start":1.5,"end":1.8,
        "confidence":0.9,"language":"es"},{"word":"world","start":1.9,"end":2.2}]}]}})");
    ASSERT_EQ(event.kind, Event::Kind::results);
    const auto& s = event.segment;
    EXPECT_EQ(s.start, 1.5);
    EXPECT_EQ(s.duration, 0.8);
    EXPECT_TRUE(s.isFinal);
    EXPECT_TRUE(s.speechFinal);
    EXPECT_FALSE(s.fromFinalize);
    EXPECT_EQ(s.transcript, QStringLiteral("Hola, world."));
    EXPECT_EQ(s.languages, (QStringList{QStringLiteral("es"), QStringLiteral("en")}));
    ASSERT_EQ(s.words.size(), 2);
    EXPECT_EQ(s.words[0], (TranscriptWord{QStringLiteral("hola"), QStringLiteral("Hola,"), 1.5, 1.8, 0.9,
                                          QStringLiteral("es")}));
    EXPECT_EQ(s.words[1], (TranscriptWord{QStringLiteral("world"), std::nullopt, 1.9, 2.2, std::nullopt, std::nullopt}));

    const auto empty = deepgram::parseMessage(R"({"type":"Results","channel":{"alternatives":[]}})");
    EXPECT_EQ(empty.segment, Segment{});
    const auto noStart = deepgram::parseMessage(
        R"({"type":"Results","channel":{"alternatives":[{"words":[{"word":"a","start":3.25,"end":3.5}]}]}})");
    EXPECT_EQ(noStart.segment.start, 3.25);
}

TEST(DeepgramMessages, OtherKindsAndErrors)
{
    struct Case {
        const char* json;
        Event::Kind kind;
        QString text;
    };
    const Case cases[] = {
        {R"({"type":"Metadata","request_id":"r1","duration":2.5})", Event::Kind::metadata, {}},
        {R"({"type":"UtteranceEnd"})", Event::Kind::utteranceEnd, {}},
        {R"({"type":"SpeechStarted"})", Event::Kind::speechStarted, {}},
        {R"({"type":"Warning"})", Event::Kind::other, QStringLiteral("Warning")},
        {R"({"channel":{}})", Event::Kind::other, QString()},
        {R"({"type":"Error","variant":"x"})", Event::Kind::error, QStringLiteral("x")},
        {R"({"type":"Error","variant":"x","message":"m"})", Event::Kind::error, QStringLiteral("x: m")},
        {R"({"type":"Error","description":"d","message":"m"})", Event::Kind::error, QStringLiteral("d")},
        {R"({"type":"Error"})", Event::Kind::error, QStringLiteral("unknown error")},
    };
    for (const auto& c : cases) {
        const auto event = deepgram::parseMessage(c.json);
        EXPECT_EQ(event.kind, c.kind) << c.json;
        EXPECT_EQ(event.text, c.text) << c.json;
    }
    const auto metadata = deepgram::parseMessage(R"({"type":"Metadata","request_id":"r1","duration":2.5})");
    EXPECT_EQ(metadata.requestID, QStringLiteral("r1"));
    EXPECT_EQ(metadata.duration, 2.5);

    for (const char* bad : {"not json", "[1]", R"({"type":5})",
                            R"({"type":"Results","channel":{"alternatives":[{"words":[{"word":"a","start":1}]}]}})"}) {
        EXPECT_TRUE(protocolFailure(bad).startsWith(QStringLiteral("Protocol error: Deepgram: unparseable message (")))
            << bad;
    }
}

TEST(DeepgramAccumulator, FinalsBySegmentStart)
{
    deepgram::Accumulator acc;
    acc.ingest(final(1.2006, "later"));
    acc.ingest(final(1.2000, "first"));
    EXPECT_EQ(acc.text(), QStringLiteral("first later"));
    acc.ingest(final(1.2003, "replaced"));
    EXPECT_EQ(acc.finals.size(), 2);
    EXPECT_EQ(acc.text(), QStringLiteral("replaced later"));

    // A blank final replaces a final without words, but not one with words.
    acc.ingest(final(5.0, "gone"));
    acc.ingest(final(5.0, " \t", {}));
    EXPECT_EQ(acc.text(), QStringLiteral("replaced later"));
    deepgram::Accumulator withWords;
    withWords.ingest(final(2.0, "kept", {word("kept", 2.0)}));
    withWords.ingest(final(2.0, "  ", {}));
    EXPECT_EQ(withWords.text(), QStringLiteral("kept"));

    Segment interim = final(3.0, "maybe");
    interim.isFinal = false;
    withWords.ingest(interim);
    EXPECT_EQ(withWords.text(), QStringLiteral("kept"));
    EXPECT_EQ(withWords.latestInterim, interim);
    deepgram::Accumulator onlyInterim;
    onlyInterim.ingest(interim);
    EXPECT_EQ(onlyInterim.transcript(QStringLiteral("nova-3-multi"), STTMode::streaming).text, QString());
}

TEST(DeepgramAccumulator, TranscriptRanksWordLanguagesThenFallbacks)
{
    deepgram::Accumulator acc;
    auto s = final(0, " hola ", {word("a", 0, QStringLiteral("en")), word("b", 1, QStringLiteral("es")),
                                 word("c", 2, QStringLiteral("es")), word("d", 3, QStringLiteral("en")),
                                 word("e", 4, QStringLiteral("fr"))});
    s.languages = {QStringLiteral("fr"), QStringLiteral("de"), QString()};
    acc.ingest(s);
    const auto transcript = acc.transcript(QStringLiteral("nova-3-multi"), STTMode::streaming);
    EXPECT_EQ(transcript.text, QStringLiteral("hola"));
    EXPECT_EQ(transcript.words.size(), 5);
    EXPECT_EQ(transcript.languages, (QStringList{QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fr"),
                                                 QStringLiteral("de")}));
    EXPECT_EQ(transcript.provider, QStringLiteral("deepgram"));
    EXPECT_EQ(transcript.model, QStringLiteral("nova-3-multi"));
    EXPECT_EQ(transcript.mode, STTMode::streaming);
}

TEST(DeepgramBatchResponse, Cases)
{
    const QString model = QStringLiteral("nova-3-multi");
    const auto empty = deepgram::parseBatchResponse(R"({"results":{"channels":[]}})", model);
    EXPECT_EQ(empty, Transcript::empty(QStringLiteral("deepgram"), model, STTMode::batch));

    const auto blank = deepgram::parseBatchResponse(
        R"({"results":{"channels":[{"alternatives":[{"transcript":" \n "}]}]}})", model);
    EXPECT_EQ(blank.text, QString());

    const auto detected = deepgram::parseBatchResponse(
        R"({"results":{"channels":[{"detected_language":"es","alternatives":[{"transcript":"hola",
            "words":[{"word":"hola","start":0,"end":0.4}]}]}]}})", model);
    EXPECT_EQ(detected.languages, QStringList{QStringLiteral("es")});
    EXPECT_EQ(detected.text, QStringLiteral("hola"));

    const auto ranked = deepgram::parseBatchResponse(
        R"({"results":{"channels":[{"alternatives":[{"transcript":"a b c","languages":["es","de"],
            "words":[{"word":"a","start":0,"end":1,"language":"en"},{"word":"b","start":1,"end":2,"language":"en"},
                     {"word":"c","start":2,"end":3,"language":"es"}]}]}]}})", model);
    EXPECT_EQ(ranked.languages, (QStringList{QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("de")}));

    auto failure = [&](const QByteArray& body) {
        try {
            deepgram::parseBatchResponse(body, model);
        } catch (const STTError& error) {
            return error.description();
        }
        return QString();
    };
    EXPECT_EQ(failure(R"({"results":{}})"),
              QStringLiteral("Protocol error: Deepgram: batch response has no results.channels"));
    EXPECT_EQ(failure(R"({"metadata":{}})"),
              QStringLiteral("Protocol error: Deepgram: batch response has no results.channels"));
    EXPECT_TRUE(failure("<html>").startsWith(QStringLiteral("Protocol error: Deepgram: unparseable batch response (")));
}
