#include <gtest/gtest.h>

#include "core/audio/pcm.h"
#include "core/providers/stt_kit_audio.h"
#include "core/providers/stt_kit_text.h"

using namespace tovik;
using namespace tovik::STTProviderKit;

namespace {

QByteArray piece(float level, int samples = 1600)
{
    return PCM::dataFromFloats(std::vector<float>(std::size_t(samples), level));
}

// Feeds pieces until the planner says commit; returns the 1-based index, or 0.
int firstCommit(SilenceCommitPlanner& planner, const QList<QByteArray>& pieces)
{
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (planner.shouldCommit(pieces[i], 16000))
            return int(i + 1);
    }
    return 0;
}

QList<QByteArray> repeated(const QByteArray& p, int count)
{
    return QList<QByteArray>(count, p);
}

const QByteArray speech = piece(0.5f);
const QByteArray quiet = piece(0.0f);
const SilenceCommitPlanner limits{20, 30, -42, 0.2};

} // namespace

TEST(EngineKitChunker, CutsWholePiecesAndFlushesWholeSamples)
{
    Chunker chunker{3200, {}};
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(chunker.append(QByteArray(320, char(i))).isEmpty());
    const auto pieces = chunker.append(QByteArray(320, 'x'));
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_EQ(pieces[0].size(), 3200);
    EXPECT_TRUE(chunker.buffer.isEmpty());

    EXPECT_EQ(chunker.append(QByteArray(7000, 'y')).size(), 2);
    EXPECT_EQ(chunker.buffer.size(), 600);
    EXPECT_EQ(chunker.flush(), QByteArray(600, 'y'));
    EXPECT_EQ(chunker.flush(), QByteArray());

    chunker.append(QByteArray(5, 'z'));
    EXPECT_EQ(chunker.flush().size(), 4);
    EXPECT_TRUE(chunker.buffer.isEmpty());
}

TEST(EngineKitPlanner, CommitsAtTheLongestSegmentOrAtAPauseAfterTheShortest)
{
    auto planner = limits;
    EXPECT_EQ(firstCommit(planner, repeated(speech, 400)), 300);

    planner = limits;
    EXPECT_EQ(firstCommit(planner, repeated(speech, 250) + repeated(quiet, 5)), 252);

    planner = limits;
    EXPECT_EQ(firstCommit(planner, repeated(speech, 100) + repeated(quiet, 5) + repeated(speech, 95)), 0);
    EXPECT_EQ(planner.quietRun, 0);

    planner = limits;
    EXPECT_EQ(firstCommit(planner, repeated(speech, 198) + repeated(quiet, 5)), 200);
}

TEST(EngineKitPlanner, ALevelEqualToTheThresholdIsNotQuiet)
{
    const QByteArray atThreshold = piece(0.25f);
    SilenceCommitPlanner planner{20, 30, PCM::rmsDB(PCM::floats(atThreshold)), 0.2, 0, 0.5};
    planner.shouldCommit(atThreshold, 16000);
    EXPECT_EQ(planner.quietRun, 0);
}

TEST(EngineKitLanguages, NormaliseDeduplicateAndRank)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {" EN ", QStringLiteral("en")},       {"eng", QStringLiteral("en")},
        {"fre", QStringLiteral("fr")},        {"ENG-GB", QStringLiteral("en-gb")},
        {"zh_Hant_TW", QStringLiteral("zh-hant-tw")}, {"ENG_us", QStringLiteral("en-us")},
        {"pt-BR", QStringLiteral("pt-br")},   {"nob", QStringLiteral("nb")},
        {"XX", QStringLiteral("xx")},         {"-", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(normalizeLanguage(QString::fromUtf8(code)), expected) << code;
    EXPECT_EQ(normalizeLanguage(std::nullopt), std::nullopt);
    EXPECT_EQ(iso3to1().size(), 46);

    EXPECT_EQ(uniqueLanguages({QStringLiteral("EN"), QStringLiteral("en"), QStringLiteral("eng"),
                               QStringLiteral("de-DE"), QStringLiteral(" ")}),
              (QStringList{QStringLiteral("en"), QStringLiteral("de-de")}));
    EXPECT_EQ(rankLanguages({{QStringLiteral("en"), 3}, {QStringLiteral("de"), 5}, {QStringLiteral("fr"), 3}}),
              (QStringList{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr")}));
}

TEST(EngineKitWords, UntimedWordsSkipPunctuationButCountIt)
{
    const auto words = untimedWords(QStringLiteral("Hello, world! \u2026\nnext"), {0.9, std::nullopt, 0.5, 0.7});
    ASSERT_EQ(words.size(), 3);
    EXPECT_EQ(words[0], (TranscriptWord{QStringLiteral("hello"), QStringLiteral("Hello,"), 0, 0, 0.9, std::nullopt}));
    EXPECT_EQ(words[1], (TranscriptWord{QStringLiteral("world"), QStringLiteral("world!"), 0, 0, std::nullopt,
                                        std::nullopt}));
    EXPECT_EQ(words[2].text, QStringLiteral("next"));
    EXPECT_EQ(words[2].confidence, 0.7); // the third token, "…", took the third confidence
}

TEST(EngineKitQuery, PercentEncodesOutsideTheUnreservedCharacters)
{
    EXPECT_EQ(percentEncode(QStringLiteral("New York")), QByteArray("New%20York"));
    EXPECT_EQ(percentEncode(QStringLiteral("R&D+x~._-")), QByteArray("R%26D%2Bx~._-"));
    EXPECT_EQ(percentEncode(QStringLiteral("\u00e9")), QByteArray("%C3%A9"));
    EXPECT_EQ(QByteArray(queryAllowed).size(), 66);
}
