#include "core/pipeline/vad.h"

#include "core/audio/pcm.h"
#include "core/pipeline/signals.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace signals;

QByteArray pcmOf(const std::vector<float>& samples)
{
    return PCM::dataFromFloats(samples);
}

TEST(VADTest, EmptyAndSilentRecordingsHearNothing)
{
    const QString silent = QStringLiteral(
        "peak -100.0 dBFS, noise floor -100.0, threshold -52.0 (quiet -65.0, voiced frames not checked), heard nothing");
    EXPECT_EQ(VAD::reading(QByteArray()).description(), silent);
    EXPECT_FALSE(VAD::hasSpeech(QByteArray()));
    EXPECT_EQ(VAD::compact(QByteArray(), 0.3, 1.5), QByteArray());

    const auto detection = VAD::detect(silence(2), rate);
    EXPECT_TRUE(detection.segments.isEmpty());
    EXPECT_EQ(detection.reading.description(), silent);
}

TEST(VADTest, FrameLevelsTileTheRecording)
{
    std::vector<float> samples(100, 0.5f);
    const auto levels = VAD::frameLevels(samples, rate);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_NEAR(levels[0], 20 * std::log10(0.5), 1e-4);
    EXPECT_EQ(VAD::frameLevels(silence(1.01), rate).size(), 51u); // 16160 samples: 50 whole frames and a short one
}

TEST(VADTest, LoudRunsJoinAcrossShortGapsOnly)
{
    struct Case {
        int gapFrames;
        int segments;
    };
    for (const Case c : {Case{12, 1}, Case{13, 2}}) {
        std::vector<float> samples = silence(3);
        addNoise(samples, 0.5, 0.8, 0.3f);
        const double second = 0.8 + c.gapFrames * 0.02;
        addNoise(samples, second, second + 0.3, 0.3f);
        EXPECT_EQ(VAD::segments(samples, rate).size(), c.segments) << c.gapFrames;
    }
    // A burst of exactly the shortest speech (six frames) stays, wherever it lies.
    for (const int frame : {10, 23, 52}) {
        std::vector<float> samples = silence(2);
        addNoise(samples, frame * 0.02, (frame + 6) * 0.02, 0.3f);
        EXPECT_EQ(VAD::segments(samples, rate).size(), 1) << frame;
    }
    // A burst of five frames is too short on either tier.
    std::vector<float> burst = silence(2);
    addNoise(burst, 1.0, 1.1, 0.3f);
    const auto detection = VAD::detect(burst, rate);
    EXPECT_TRUE(detection.segments.isEmpty());
    EXPECT_FALSE(detection.reading.voicedFrames);
    EXPECT_FALSE(detection.reading.tier);
}

TEST(VADTest, ThresholdsFollowTheNoiseFloor)
{
    struct Case {
        float floor, threshold, quiet;
    };
    for (const Case c : {Case{-70, -52, -55}, Case{-40, -31, -25}}) {
        std::vector<float> samples = silence(2);
        addLevel(samples, 0, 2, c.floor);
        const auto reading = VAD::detect(samples, rate).reading;
        EXPECT_NEAR(reading.floorDB, c.floor, 0.01);
        EXPECT_NEAR(reading.threshold, c.threshold, 0.01);
        EXPECT_NEAR(reading.quietThreshold, c.quiet, 0.01);
    }
}

TEST(VADTest, QuietSpeechNeedsAPitch)
{
    // A soft voice between the quiet and the normal threshold over digital silence.
    std::vector<float> voice = silence(2);
    addTone(voice, 0.5, 1.2, 160, 0.0025f);
    const auto heard = VAD::detect(voice, rate);
    ASSERT_EQ(heard.segments.size(), 1);
    EXPECT_EQ(heard.reading.tier, VAD::Tier::quiet);
    EXPECT_GE(*heard.reading.voicedFrames, 4);
    EXPECT_TRUE(heard.reading.description().endsWith(QStringLiteral(", heard: quiet")));

    // A rustle at the same level has no pitch: counted, and no speech.
    std::vector<float> rustle = silence(2);
    addNoise(rustle, 0.5, 1.2, 0.003f);
    const auto nothing = VAD::detect(rustle, rate);
    EXPECT_TRUE(nothing.segments.isEmpty());
    EXPECT_EQ(nothing.reading.voicedFrames, 0);
    EXPECT_FALSE(nothing.reading.tier);
}

TEST(VADTest, CompactCutsSilenceAndLongPauses)
{
    struct Case {
        const char* name;
        double total;
        QList<std::pair<double, double>> speech;
        double kept; // seconds
    };
    const Case cases[] = {
        {"one segment", 5, {{1.0, 2.0}}, 1.6},                     // 0.7 ... 2.3
        {"long pause halved", 7, {{1.0, 2.0}, {5.0, 6.0}}, 4.1},   // 0.7 ... 2.75, 4.25 ... 6.3
        {"short pause whole", 5, {{1.0, 2.0}, {3.0, 4.0}}, 3.6},   // 0.7 ... 4.3
        {"padding clamped", 2, {{0.1, 1.9}}, 2.0},
    };
    for (const Case& c : cases) {
        std::vector<float> samples = silence(c.total);
        for (const auto& [from, to] : c.speech)
            addNoise(samples, from, to, 0.3f);
        const QByteArray compacted = VAD::compact(pcmOf(samples), 0.3, 1.5);
        EXPECT_NEAR(PCM::duration(compacted, rate), c.kept, 0.001) << c.name;
    }
}

} // namespace
} // namespace tovik
