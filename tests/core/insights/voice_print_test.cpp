#include <gtest/gtest.h>

#include "core/insights/voice_print.h"
#include "support/test_support.h"

#include <QTimeZone>

using namespace tovik;
using namespace tovik::InsightsEngine;
using namespace Qt::StringLiterals;

namespace {

DictationRecord take(double seconds, const QString& raw = u"hello there"_s, qint64 epochSeconds = 10)
{
    DictationRecord record(QDateTime::fromSecsSinceEpoch(epochSeconds, QTimeZone::utc()), seconds, true);
    record.rawText = raw;
    record.insertedText = raw;
    return record;
}

VoiceStats voice(double speech, int pauses = 0, std::optional<double> loudness = std::nullopt)
{
    VoiceStats stats;
    stats.speechSeconds = speech;
    stats.pauseCount = pauses;
    stats.loudnessDB = loudness;
    return stats;
}

PrintStroke one(const DictationRecord& record, std::optional<double> typical = std::nullopt)
{
    const QList<PrintStroke> list = strokes({record}, typical);
    EXPECT_EQ(list.size(), 1);
    return list.value(0);
}

} // namespace

TEST(VoicePrint, SamplingAndShortTakes)
{
    EXPECT_TRUE(strokes({take(0.49)}, std::nullopt).isEmpty());
    EXPECT_EQ(strokes({take(0.5)}, std::nullopt).size(), 1);
    QList<DictationRecord> many;
    for (int i = 0; i < 1800; ++i)
        many.append(take(1.0, u"w"_s, i));
    const QList<PrintStroke> sampled = strokes(many, std::nullopt);
    ASSERT_EQ(sampled.size(), 900);
    EXPECT_EQ(sampled[1].seed, 2u); // every second record, the first one first
    many.resize(901);
    EXPECT_NE(strokes(many, std::nullopt).last().seed, 900u);
}

TEST(VoicePrint, PaceSoftnessWobbleAndLoudness)
{
    EXPECT_EQ(one(take(2.0, u""_s)).pace, 60);
    EXPECT_EQ(one(take(2.0, u""_s)).soft, 0);
    DictationRecord fast = take(5.0, u"a b c d e f g h i j"_s);
    fast.setVoice(voice(1.0));
    EXPECT_EQ(one(fast).pace, 220);
    fast.setVoice(voice(0.9)); // too little speech: the recorded length is used
    EXPECT_EQ(one(fast).pace, 120);

    const QString filler = QString(u"word "_s).repeated(22);
    EXPECT_EQ(one(take(3, u"Maybe I think so "_s + filler)).soft, 1.0); // 2 in 25 words
    EXPECT_DOUBLE_EQ(one(take(3, u"maybe "_s + QString(u"word "_s).repeated(99))).soft, 0.125);
    EXPECT_DOUBLE_EQ(one(take(3, u"I think I think so "_s + QString(u"word "_s).repeated(95))).soft, 0.125);

    EXPECT_DOUBLE_EQ(one(take(3)).wobble, 0.15);
    EXPECT_DOUBLE_EQ(one(take(3), 9.0).wobble, 0.9);

    const std::pair<double, double> loudness[] = {{-42, 0.72}, {-12, 1.0}, {-5, 1.0}, {-27, 0.86}};
    for (const auto& [db, loud] : loudness) {
        DictationRecord record = take(3);
        record.setVoice(voice(2, 0, db));
        EXPECT_DOUBLE_EQ(one(record).loud, loud) << db;
    }
}

TEST(VoicePrint, SeedsAndDraws)
{
    DictationRecord record = take(3);
    record.id = 1;
    EXPECT_EQ(one(record).seed, 2654435761u + 10u);
    EXPECT_EQ(one(take(3)).seed, 10u);

    EXPECT_NEAR(one(take(3)).loud, 0.925623, 1e-6);
    DictationRecord paused = take(3);
    paused.setVoice(voice(2, 1));
    const PrintStroke stroke = one(paused);
    ASSERT_EQ(stroke.gaps.size(), 1);
    EXPECT_NEAR(stroke.gaps[0].first, 0.682708, 1e-6);
    EXPECT_NEAR(stroke.gaps[0].second, 0.692280, 1e-6);
    EXPECT_NEAR(stroke.loud, 0.955697, 1e-6);
    EXPECT_EQ(one(paused), stroke);

    paused.setVoice(voice(2, 12));
    const PrintStroke many = one(paused);
    EXPECT_LE(many.gaps.size(), 7);
    for (qsizetype i = 1; i < many.gaps.size(); ++i)
        EXPECT_LE(many.gaps[i - 1].second + 0.05, many.gaps[i].first);
}
