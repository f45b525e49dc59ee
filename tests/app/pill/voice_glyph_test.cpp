// The voice glyph's frames at given times, its bar heights and its drawing.
#include "app/pill/pill_motion.h"
#include "app/pill/voice_glyph.h"
#include "ui/render/offscreen.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace PillMotion;

// Every bar at its full live height, so that a finished change to bars is easy to see.
const Live full = [](int, double) { return 20.0; };

void expectBars(const Frame& f)
{
    ASSERT_EQ(f.beads.size(), 11u);
    EXPECT_NEAR(f.arcAlpha, 0, 1e-9);
    for (int i = 0; i <= 10; ++i) {
        const Bead& b = f.beads[size_t(i)];
        EXPECT_NEAR(b.x, barX(i), 1e-9) << i;
        EXPECT_NEAR(b.y, 0, 1e-9) << i;
        EXPECT_NEAR(b.w, 2.5, 1e-9) << i;
        EXPECT_NEAR(b.h, 20, 1e-9) << i;
        EXPECT_NEAR(b.alpha, 1, 1e-9) << i;
    }
}

void expectSame(const Frame& a, const Frame& b)
{
    EXPECT_NEAR(a.arcDraw, b.arcDraw, 1e-9);
    EXPECT_NEAR(a.swell, b.swell, 1e-9);
    EXPECT_NEAR(a.arcAlpha, b.arcAlpha, 1e-9);
    EXPECT_NEAR(a.arcLift, b.arcLift, 1e-9);
    ASSERT_EQ(a.beads.size(), b.beads.size());
    for (size_t i = 0; i < a.beads.size(); ++i)
        for (auto field : {&Bead::x, &Bead::y, &Bead::w, &Bead::h, &Bead::alpha})
            EXPECT_NEAR(a.beads[i].*field, b.beads[i].*field, 1e-9) << i;
}

bool atTheDot(const Frame& f)
{
    for (size_t i = 0; i < f.beads.size(); ++i)
        if (f.beads[i].x != 0 || f.beads[i].y != dotY || (i != 5 && f.beads[i].alpha != 0))
            return false;
    return true;
}

TEST(VoiceGlyph, BeadsSitOnTheArchBandMirroredLeftAndRight)
{
    const double left[5][3] = {{-12.496, 4.238, 2.630}, {-11.045, 0.589, 3.141}, {-8.519, -2.302, 3.839},
                               {-5.338, -4.259, 4.418}, {-1.815, -5.242, 4.730}};
    for (int i = 0; i < 5; ++i) {
        const ArcBead a = arcBead(i, 0), m = arcBead(10 - i, 0);
        EXPECT_NEAR(a.x, left[i][0], 1e-3) << i;
        EXPECT_NEAR(a.y, left[i][1], 1e-3) << i;
        EXPECT_NEAR(a.w, left[i][2], 1e-3) << i;
        EXPECT_NEAR(m.x, -a.x, 1e-9) << i;
        EXPECT_NEAR(m.y, a.y, 1e-9) << i;
        EXPECT_NEAR(a.along + m.along, 1, 1e-9) << i;
    }
}

TEST(VoiceGlyph, TheIntroDrawsTheMarkThenTurnsIntoBarsOnItsScheduleOrWhenVoiceIsHeard)
{
    // Without speech: the arch is whole at 0.38 s and the beads still wait at the dot;
    // the bars take over from 0.4 s and are complete at 0.66 s.
    Frame f = intro(0.38, std::nullopt, false, full);
    EXPECT_NEAR(f.arcDraw, 1, 1e-9);
    EXPECT_NEAR(f.arcAlpha, 1, 1e-9);
    EXPECT_TRUE(atTheDot(f));
    EXPECT_GT(intro(0.175, std::nullopt, false, full).beads[5].w, 1.05 * dotDiameter); // the spring overshoots
    EXPECT_TRUE(atTheDot(intro(0.4, std::nullopt, false, full)));
    EXPECT_FALSE(atTheDot(intro(0.45, std::nullopt, false, full)));
    expectBars(intro(0.66, std::nullopt, false, full));

    // Voice at 0.2 s starts the change at once and ends it 0.16 s later.
    EXPECT_FALSE(atTheDot(intro(0.25, 0.2, false, full)));
    expectBars(intro(0.36, 0.2, false, full));
}

TEST(VoiceGlyph, TheRestingMarkBreathesUntilVoiceThenItsBeadsFlyIntoBars)
{
    EXPECT_NEAR(resting(0.38, std::nullopt, false, full).swell, 0, 1e-12);
    EXPECT_NEAR(resting(1.68, std::nullopt, false, full).swell, 0.4, 1e-9);
    EXPECT_TRUE(atTheDot(resting(5, std::nullopt, false, full)));

    // Voice at 0.1 s while the arch is still drawing: beads on the drawn part appear at
    // once, those beyond it fade in.
    const Frame early = resting(0.15, 0.1, false, full);
    EXPECT_LT(early.arcDraw, 0.2);
    EXPECT_NEAR(early.beads[0].alpha, 1, 1e-9);
    EXPECT_LT(early.beads[10].alpha, 0.5);
    EXPECT_GT(early.beads[10].alpha, 0);
    EXPECT_LT(resting(0.1 + 0.12, 0.1, false, full).arcAlpha, 0.01); // the arch fades within ~0.11 s
    expectBars(resting(0.1 + 0.36 / 0.85 + 0.12, 0.1, false, full));
}

TEST(VoiceGlyph, AReleaseFreezesTheMomentAndFoldsIntoABreathingDot)
{
    auto meter = std::make_unique<LevelMeter>();
    const VoiceGlyphInput in{PillStyle::duzazurBars, 100.0, 100.2, std::nullopt, false};
    const Frame atRelease = voiceGlyphFrame(in, 100.2, *meter);
    expectSame(atRelease, resting(0.2, std::nullopt, false, [](int, double) { return 2.5; }));

    const Frame folded = voiceGlyphFrame(in, 100.2 + 0.34, *meter);
    EXPECT_NEAR(folded.arcAlpha, 0, 1e-9);
    for (size_t i = 0; i < folded.beads.size(); ++i) {
        if (i == 5)
            continue;
        EXPECT_NEAR(folded.beads[i].alpha, 0, 1e-9) << i;
    }
    EXPECT_NEAR(folded.beads[5].w, dotDiameter, 1e-9);
    EXPECT_NEAR(folded.beads[5].x, 0, 1e-9);
    EXPECT_NEAR(folded.beads[5].y, 0, 1e-9);
    // Then it breathes every 0.9 s: 16 % wider and 30 % dimmer at the peak.
    const Frame peak = voiceGlyphFrame(in, 100.2 + 0.34 + 0.45, *meter);
    EXPECT_NEAR(peak.beads[5].w, 1.16 * dotDiameter, 1e-9);
    EXPECT_NEAR(peak.beads[5].alpha, 0.7, 1e-9);
    expectSame(voiceGlyphFrame(in, 100.2 + 0.34 + 0.9, *meter), folded);

    // A release with no listen start: only the dot, growing in the middle.
    const VoiceGlyphInput bare{PillStyle::duzazurBars, std::nullopt, 50.0, std::nullopt, false};
    EXPECT_EQ(voiceGlyphFrame(bare, 50.1, *meter).beads[5].w, 0);
    const Frame growing = voiceGlyphFrame(bare, 50.2, *meter);
    EXPECT_EQ(growing.arcAlpha, 0);
    EXPECT_GT(growing.beads[5].w, 0);
    EXPECT_LT(growing.beads[5].w, dotDiameter);
    EXPECT_NEAR(growing.beads[5].x, 0, 1e-9);
}

TEST(VoiceGlyph, NoStartAndNoReleaseShowNothingForTheMarkAndBarsOtherwise)
{
    auto meter = std::make_unique<LevelMeter>();
    for (PillStyle style : {PillStyle::duzazurIntro, PillStyle::duzazurBars}) {
        const Frame f = voiceGlyphFrame({style, std::nullopt, std::nullopt, std::nullopt, false}, 7, *meter);
        EXPECT_EQ(f.arcDraw, 0);
        EXPECT_EQ(f.beads[5].w, 0);
    }
    const Frame bars = voiceGlyphFrame({PillStyle::bars, std::nullopt, std::nullopt, std::nullopt, false}, 7, *meter);
    for (const Bead& b : bars.beads)
        EXPECT_EQ(b.h, 2.5);
}

TEST(VoiceGlyph, ReducedMotionCrossFadesWithoutWobbleOrSpring)
{
    // A level of 1 from the outer bars inward.
    const double heights[6] = {6.667, 9.333, 12, 14.667, 17.333, 20};
    for (int i = 0; i <= 10; ++i)
        EXPECT_NEAR(liveHeight(i, 1, 123.4, true), heights[5 - std::abs(i - 5)], 1e-3) << i;
    // Out of range levels stay within 2.5 ... 20 pt.
    EXPECT_EQ(liveHeight(5, 0, 1, false), 2.5);
    EXPECT_EQ(liveHeight(5, 4, 1, false), 20);
    EXPECT_EQ(liveHeight(5, std::nanf(""), 1, false), 20);

    const Frame half = intro(0.55, std::nullopt, true, full);
    ASSERT_EQ(half.beads.size(), 22u);
    EXPECT_NEAR(half.beads[5].alpha, 0.5, 1e-9);
    EXPECT_NEAR(half.beads[16].alpha, 0.5, 1e-9);
    EXPECT_NEAR(half.arcAlpha, 0.5, 1e-9);
    EXPECT_NEAR(intro(0.05, std::nullopt, true, full).beads[5].w, dotDiameter, 1e-9); // no spring

    const Frame folded = fold(mark(1, 0, 1), 0.2, true);
    ASSERT_EQ(folded.beads.size(), 12u);
    EXPECT_EQ(folded.beads[5].alpha, 0);
    EXPECT_EQ(folded.beads[11], (Bead{0, 0, dotDiameter, dotDiameter, 1}));
    EXPECT_EQ(fold(mark(1, 0, 1), 3, true), folded); // no breathing
}

TEST(VoiceGlyph, DrawsTheMarkAndHoldsStillAtTheMotionTime)
{
    const auto pixel = [](const QImage& image, double x, double y) { return image.pixelColor(int(x * 2), int(y * 2)); };
    const QImage image = ui::renderImage(
        ui::Canvas([](ui::GraphicsContext& gc, QSizeF size) { PillMotion::draw(mark(1, 0, 1), gc, size); }).frame(73, 30));
    ASSERT_EQ(image.size(), QSize(146, 60));
    EXPECT_EQ(pixel(image, 36.5, 15 + dotY), QColor(Qt::white));      // the dot
    EXPECT_EQ(pixel(image, 36.5, 15 + (29 - 47.75) * glyphScale), QColor(Qt::white)); // the top of the arch
    EXPECT_EQ(pixel(image, 2, 2).alpha(), 0);

    // With a motion time the glyph shows the frame of that moment after its origin.
    auto meter = std::make_unique<LevelMeter>();
    const QDateTime start = QDateTime::currentDateTimeUtc();
    const auto glyphAt = [&](double time) {
        return ui::renderImage(VoiceGlyph(PillStyle::duzazurBars, start, std::nullopt, meter.get(), false), {.time = time});
    };
    const QImage atOne = glyphAt(1.0);
    EXPECT_EQ(atOne, glyphAt(1.0));
    EXPECT_NE(atOne, glyphAt(0.2));
}

} // namespace
} // namespace tovik
