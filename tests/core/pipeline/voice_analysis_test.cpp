#include "core/pipeline/voice_analysis.h"

#include "core/pipeline/signals.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace signals;

TranscriptWord word(double start, double end)
{
    TranscriptWord w;
    w.text = QStringLiteral("w");
    w.start = start;
    w.end = end;
    return w;
}

TEST(VoiceAnalysisTest, TwoPhrasesGiveTimingLoudnessAndPitch)
{
    std::vector<float> samples = silence(3.5);
    addTone(samples, 0.5, 1.5, 150, 0.2f);
    addTone(samples, 2.0, 3.0, 150, 0.2f);
    const auto stats = VoiceAnalysis::analyze(samples, rate);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->source, VoiceStats::Source::audio);
    EXPECT_NEAR(stats->speechSeconds, 2.0, 0.05);
    EXPECT_NEAR(stats->startDelay, 0.5, 0.03);
    EXPECT_EQ(stats->pauseCount, 1);
    EXPECT_NEAR(stats->longestPause, 0.5, 0.05);
    ASSERT_TRUE(stats->pitchMedianHz);
    EXPECT_NEAR(*stats->pitchMedianHz, 150, 2);
    EXPECT_LT(*stats->pitchRangeSemitones, 0.5);
    ASSERT_TRUE(stats->loudnessDB);
    EXPECT_NEAR(*stats->loudnessDB, 20 * std::log10(0.2 * 0.5196), 1.0);
    EXPECT_GE(stats->voicedFrames, 90);
}

TEST(VoiceAnalysisTest, TooShortOrSilentGivesNothing)
{
    std::vector<float> loud(1599, 0.5f);
    EXPECT_FALSE(VoiceAnalysis::analyze(loud, rate));
    EXPECT_FALSE(VoiceAnalysis::analyze(silence(2), rate));
}

TEST(VoiceAnalysisTest, PitchNeedsTenEstimates)
{
    // Noise has no pitch: loudness is measured, pitch is not.
    std::vector<float> samples = silence(2);
    addNoise(samples, 0.5, 1.5, 0.3f);
    const auto stats = VoiceAnalysis::analyze(samples, rate);
    ASSERT_TRUE(stats);
    EXPECT_LT(stats->voicedFrames, 10);
    EXPECT_FALSE(stats->pitchMedianHz);
    EXPECT_FALSE(stats->pitchRangeSemitones);
    EXPECT_TRUE(stats->loudnessDB);
    EXPECT_TRUE(stats->dynamicRangeDB);
}

TEST(VoiceAnalysisTest, PitchTrackFollowsTheFundamental)
{
    for (double hz : {90.0, 220.0, 400.0}) {
        std::vector<float> samples = silence(1);
        addTone(samples, 0, 1, hz, 0.3f);
        const auto pitches = VoiceAnalysis::pitchTrack(samples, rate, {{0, 1}}, 600);
        ASSERT_FALSE(pitches.empty()) << hz;
        for (double pitch : pitches)
            EXPECT_NEAR(pitch, hz, hz * 0.02);
    }
    std::vector<float> samples = silence(1);
    addTone(samples, 0, 1, 200, 0.3f);
    EXPECT_EQ(VoiceAnalysis::pitchTrack(samples, rate, {{0, 1}}, 7).size(), 7u);
    EXPECT_TRUE(VoiceAnalysis::pitchTrack(samples, rate, {{0, 1}}, 0).empty());
}

TEST(VoiceAnalysisTest, TimingFromSpans)
{
    struct Case {
        QList<std::pair<double, double>> spans;
        double speech;
        int pauses;
        double longest;
    };
    const Case cases[] = {
        {{{0.5, 1.5}}, 1.0, 0, 0},
        {{{0.5, 1.5}, {2.0, 3.0}}, 2.0, 1, 0.5},
        {{{0.5, 1.5}, {1.8, 3.0}}, 2.2, 0, 0},
    };
    for (const Case& c : cases) {
        VoiceStats stats;
        VoiceAnalysis::fillTiming(stats, c.spans);
        EXPECT_NEAR(stats.speechSeconds, c.speech, 1e-9);
        EXPECT_EQ(stats.pauseCount, c.pauses);
        EXPECT_NEAR(stats.longestPause, c.longest, 1e-9);
        EXPECT_NEAR(stats.pauseSeconds, c.longest, 1e-9);
    }
}

TEST(VoiceAnalysisTest, WordTimings)
{
    const auto stats = VoiceAnalysis::fromWordTimings(
        {word(1.5, 1.8), word(0.2, 0.5), word(0.6, 0.9), word(2.6, 2.9), word(1.0, 1.0)}, 2.0);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->source, VoiceStats::Source::words);
    EXPECT_NEAR(stats->speechSeconds, 1.0, 1e-9);
    EXPECT_EQ(stats->pauseCount, 1);
    EXPECT_NEAR(stats->longestPause, 0.6, 1e-9);
    EXPECT_NEAR(stats->startDelay, 0.2, 1e-9);
    EXPECT_EQ(stats->voicedFrames, 0);
    EXPECT_FALSE(stats->loudnessDB);
    EXPECT_FALSE(VoiceAnalysis::fromWordTimings({word(1, 1)}, 2));
    EXPECT_TRUE(VoiceAnalysis::fromWordTimings({word(5, 6)}, 0)); // no duration: no limit
}

TEST(VoiceAnalysisTest, PaceAndPausesPerMinute)
{
    VoiceStats stats;
    stats.speechSeconds = 12;
    EXPECT_EQ(stats.pace(30), 150);
    EXPECT_FALSE(stats.pace(0));
    stats.speechSeconds = 0.8;
    EXPECT_FALSE(stats.pace(30));
    EXPECT_FALSE(stats.pausesPerMinute());
    stats.speechSeconds = 30;
    stats.pauseCount = 3;
    EXPECT_EQ(stats.pausesPerMinute(), 6);
}

TEST(VoiceAnalysisTest, Percentile)
{
    EXPECT_EQ(VoiceAnalysis::percentile({}, 0.5), 0);
    EXPECT_EQ(VoiceAnalysis::percentile({7}, 0.9), 7);
    EXPECT_DOUBLE_EQ(VoiceAnalysis::percentile({1, 2, 3, 4}, 0.5), 2.5);
    EXPECT_DOUBLE_EQ(VoiceAnalysis::percentile({1, 2, 3, 4}, 1.0), 4);
    EXPECT_DOUBLE_EQ(VoiceAnalysis::percentile({10, 20}, 0.1), 11);
}

} // namespace
} // namespace tovik
