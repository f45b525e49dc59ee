#include "app/main_window/main_model.h"
#include "app/reveal/chime_output.h"
#include "app/reveal/chime_synth.h"
#include "app/reveal/fold_chime.h"
#include "app/reveal/fold_timeline.h"
#include "core/concurrency/virtual_clock.h"
#include "core/settings/tovik_settings.h"

#include <QCoreApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace tovik::test {
namespace {

using FoldChime::Voice;

float peakOf(const std::vector<float>& samples)
{
    float top = 0;
    for (const float s : samples)
        top = std::max(top, std::abs(s));
    return top;
}

TEST(FoldTimeline, TheCardArrivesWhenItsSpringFirstCoversNinetySevenPercent)
{
    EXPECT_NEAR(FoldTimeline::arrival(), 0.424, 1e-9);
}

TEST(ChimeSynth, EveryVoiceRendersFourPointTwoSecondsPeakingAtPointThreeTwoAndFadingToSilence)
{
    constexpr double rate = 44100;
    for (const Voice voice : {Voice::piano, Voice::mallet, Voice::harp, Voice::ep}) {
        const ChimeSynth::Stereo sound = ChimeSynth::render(50, voice, rate);
        ASSERT_EQ(sound.left.size(), 185220u);
        ASSERT_EQ(sound.right.size(), 185220u);
        EXPECT_NEAR(std::max(peakOf(sound.left), peakOf(sound.right)), 0.32, 1e-5);
        // The octave sits to the right: the channels differ.
        EXPECT_NE(sound.left, sound.right);
        // The last 0.6 s fall linearly: half way through the fade, at most half the peak.
        const std::size_t fadeStart = 185220 - 26460;
        const std::vector<float> tail(sound.left.begin() + fadeStart + 13230, sound.left.end());
        EXPECT_LE(peakOf(tail), 0.16f);
        EXPECT_LE(std::abs(sound.left.back()), 0.32f / 26460 + 1e-6);
        // Sound in the first second, not silence.
        const std::vector<float> head(sound.left.begin(), sound.left.begin() + 44100);
        EXPECT_GT(peakOf(head), 0.1f);
    }
    // The same inputs give the same samples, the thump's noise included.
    EXPECT_EQ(ChimeSynth::render(47, Voice::ep, rate).left, ChimeSynth::render(47, Voice::ep, rate).left);
}

// The partial is stepped, not computed per sample: over the whole 4.2 s it stays on the
// exact curve, for a low and a high tone, a slow and a quick decay, and an attack that
// ends inside a block.
TEST(ChimeSynth, APartialFollowsItsExactCurveToTheEnd)
{
    struct Case {
        double frequency, amplitude, attack, decay;
    };
    constexpr double rate = 44100;
    for (const Case c : {Case{146.8, 1.0, 0.002, 1.7}, Case{20000, 0.3, 0.003, 2.1}, Case{1234.5, 0.1, 0.05, 0.03}}) {
        std::vector<float> out(185220, 0.0f);
        ChimeSynth::addPartial(out, c.frequency, c.amplitude, c.attack, c.decay, rate);
        const auto last = std::size_t(rate * (7 * c.decay + c.attack));
        double worst = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / rate;
            const double envelope = t < c.attack ? c.amplitude * t / c.attack : c.amplitude * std::exp(-(t - c.attack) / c.decay);
            const double exact = i < last ? envelope * std::sin(2 * std::numbers::pi * c.frequency * t) : 0;
            worst = std::max(worst, std::abs(double(out[i]) - exact));
        }
        EXPECT_LT(worst, 1e-6) << c.frequency;
    }
}

TEST(ChimeSynth, PartialsAboveHalfTheRateAreLeftOut)
{
    // At 8 kHz the mallet's 9.2f partial of a 500 Hz tone lies above 4 kHz: what sounds
    // is the same as without it, so the output stays bounded by the lower partials.
    const std::vector<float> samples = ChimeSynth::voiceSamples(500, Voice::mallet, 8000, 8000);
    EXPECT_LE(peakOf(samples), 1.0f + 0.22f + 0.3f + 0.12f);
    EXPECT_GT(peakOf(samples), 0.5f);
}

TEST(ChimeOutput, PlaysOnlyWhereThereIsAnOutputAndOtherwiseStaysSilent)
{
    // Played at a whisper where a sound server exists; without one nothing fails loudly.
    ChimeSynth::Stereo sound = ChimeSynth::render(50, Voice::harp, 44100);
    for (std::vector<float>* channel : {&sound.left, &sound.right})
        for (float& sample : *channel)
            sample *= 0.01f;
    const bool device = !QMediaDevices::defaultAudioOutput().isNull();
    EXPECT_EQ(ChimeOutput::shared().play(sound, 44100), device);
}

class FoldChimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TovikSettings::defaults().removePersistentDomain();
        FoldChime::setReduceMotion([this] { return reduced; });
        FoldChime::setStriker([this](int note, Voice voice) { struck.push_back({note, voice}); });
    }
    void TearDown() override
    {
        advance(10); // nothing left waiting for the next test
        FoldChime::setReduceMotion({});
        FoldChime::setStriker({});
        TovikSettings::defaults().removePersistentDomain();
    }
    void advance(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::processEvents();
    }

    VirtualClock clock;
    ScopedClock scoped{clock};
    bool reduced = false;
    std::vector<std::pair<int, Voice>> struck;
};

TEST_F(FoldChimeTest, TheNoteIsKeptInRangeAndTheKindPicksTheVoice)
{
    // clang-format off
    const struct { std::optional<int> midi; InsightsProfile::Kind kind; int note; Voice voice; } cases[] = {
        {30,           InsightsProfile::Kind::sprinter,    40, Voice::mallet},
        {72,           InsightsProfile::Kind::architect,   60, Voice::piano},
        {std::nullopt, InsightsProfile::Kind::diplomat,    50, Voice::ep},
        {55,           InsightsProfile::Kind::storyteller, 55, Voice::harp},
    };
    // clang-format on
    for (const auto& c : cases) {
        struck.clear();
        FoldChime::play(c.midi, c.kind, 0);
        advance(0.01);
        ASSERT_EQ(struck.size(), 1u);
        EXPECT_EQ(struck[0].first, c.note);
        EXPECT_EQ(struck[0].second, c.voice);
    }
}

TEST_F(FoldChimeTest, ALaterPlayReplacesOneWaitingAndANegativeDelayPlaysAtOnce)
{
    FoldChime::play(45, InsightsProfile::Kind::architect, 2.0);
    advance(1.0);
    FoldChime::play(52, InsightsProfile::Kind::architect, -3);
    advance(0.01);
    ASSERT_EQ(struck.size(), 1u);
    EXPECT_EQ(struck[0].first, 52);
    advance(5);
    EXPECT_EQ(struck.size(), 1u);
    EXPECT_FALSE(FoldChime::hasPending());
}

TEST_F(FoldChimeTest, SoundsOffDryRunOrReducedMotionScheduleNothingAndLeaveAWaitingChime)
{
    FoldChime::play(45, InsightsProfile::Kind::storyteller, 1.0);
    bool dryRun = false;
    const std::function<void(bool)> quiet[] = {
        [](bool on) { TovikSettings::soundsEnabled.write(!on); },
        [&dryRun](bool on) { dryRun = on; },
        [this](bool on) { reduced = on; },
    };
    for (const auto& set : quiet) {
        set(true);
        FoldChime::play(58, InsightsProfile::Kind::sprinter, 0, dryRun);
        set(false);
    }
    advance(1.5);
    ASSERT_EQ(struck.size(), 1u);
    EXPECT_EQ(struck[0].first, 45);
    EXPECT_EQ(struck[0].second, Voice::harp);
}

TEST_F(FoldChimeTest, TurningSoundsOffCallsOffAChimeAlreadyScheduled)
{
    FoldChime::play(45, InsightsProfile::Kind::architect, 1.0);
    advance(0.5);
    TovikSettings::soundsEnabled.write(false);
    advance(1.0);
    EXPECT_TRUE(struck.empty());
    EXPECT_FALSE(FoldChime::hasPending());
    // Turned on again, the next reveal sounds.
    TovikSettings::soundsEnabled.write(true);
    FoldChime::play(45, InsightsProfile::Kind::architect, 0.2);
    advance(0.5);
    EXPECT_EQ(struck.size(), 1u);
}

} // namespace
} // namespace tovik::test
