#include "app/reveal/fold_content.h"
#include "app/reveal/fold_timeline.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

FoldContent content(bool update)
{
    FoldContent c;
    c.to = QPointF(0.8, 0.2);
    if (update) {
        c.from = QPointF(0.3, 0.6);
        c.fromLabel = QStringLiteral("At 4,000");
        c.oldShare = 0.4;
    }
    return c;
}

TEST(FoldTimeline, SpringAndArrival)
{
    EXPECT_EQ(FoldTimeline::spring(0, 0.85, 0.72), 0);
    EXPECT_EQ(FoldTimeline::spring(-1, 0.85, 0.72), 0);
    double peak = 0;
    for (double t = 0; t < 2; t += 0.001)
        peak = std::max(peak, FoldTimeline::spring(t, 0.32, 0.62));
    EXPECT_NEAR(peak, 1.0835, 0.001);
    EXPECT_NEAR(FoldTimeline::arrival(), 0.424, 1e-9);
    EXPECT_EQ(FoldTimeline::arrival(), FoldTimeline::arrival());
    EXPECT_NEAR(FoldTimeline::chimeDelay(false), 2.25 + 0.424 - 0.5, 1e-9);
    EXPECT_NEAR(FoldTimeline::chimeDelay(true), 1.65 + 0.424 - 0.5, 1e-9);
}

TEST(FoldTimeline, AtTheStartEverythingWaits)
{
    for (const bool update : {false, true}) {
        const FoldContent c = content(update);
        const FoldTimeline::Frame f = FoldTimeline::frame(0, c);
        for (const double v : {f.eyebrow, f.head, f.name, f.line, f.proof, f.bar, f.caption, f.buttons, f.count,
                               f.map.plate, f.map.dotScale, f.halo.opacity, f.fill})
            EXPECT_EQ(v, 0);
        for (const double v : f.numbers)
            EXPECT_EQ(v, 0);
        EXPECT_DOUBLE_EQ(f.seal.scale, 1.24);
        EXPECT_DOUBLE_EQ(f.seal.rotation, -10);
        EXPECT_DOUBLE_EQ(f.sweep, -60);
        EXPECT_FALSE(f.map.ripple);
        ASSERT_TRUE(f.map.dot);
        EXPECT_EQ(*f.map.dot, c.from.value_or(QPointF(0.5, 0.5)));
        EXPECT_DOUBLE_EQ(f.printDrawn, c.oldShare);
        EXPECT_EQ(f.map.from.has_value(), update);
    }
}

TEST(FoldTimeline, AtTheFinalTimeEverythingHasArrived)
{
    for (const bool update : {false, true}) {
        const FoldContent c = content(update);
        const FoldTimeline::Frame f = FoldTimeline::frame(FoldTimeline::finalTime, c);
        for (const double v : {f.eyebrow, f.head, f.name, f.line, f.proof, f.bar, f.caption, f.buttons, f.count,
                               f.map.plate, f.map.axes, f.map.quads, f.map.lit, f.seal.opacity, f.printDrawn, f.fill})
            EXPECT_NEAR(v, 1, 1e-9);
        for (std::size_t i = 0; i < 7; ++i) {
            EXPECT_NEAR(f.numbers[i], 1, 1e-9);
            EXPECT_NEAR(f.changes[i], 1, 1e-9);
        }
        EXPECT_NEAR(f.seal.scale, 1, 1e-6);
        EXPECT_NEAR(f.seal.rotation, 0, 1e-5);
        EXPECT_NEAR(f.halo.opacity, 0, 1e-9);
        EXPECT_NEAR(f.halo.scale, 1.2, 1e-9);
        EXPECT_NEAR(f.sweep, 180, 1e-6);
        EXPECT_EQ(f.map.glow, 0);
        EXPECT_FALSE(f.map.ripple);
        ASSERT_TRUE(f.map.dot);
        EXPECT_NEAR(f.map.dot->x(), c.to.x(), 1e-3);
        EXPECT_NEAR(f.map.dot->y(), c.to.y(), 1e-3);
    }
}

TEST(FoldTimeline, TheDotPopsWithoutOvershootingAndTheNameWaitsOnlyOnAFirstProfile)
{
    const FoldContent first = content(false), update = content(true);
    for (double t = -1; t < 6; t += 0.01) {
        const FoldTimeline::Frame f = FoldTimeline::frame(t, first);
        EXPECT_LE(f.map.dotScale, 1.08);
        EXPECT_EQ(f.caption, f.buttons);
    }
    const double landing = FoldTimeline::travelStart(false) + FoldTimeline::arrival() - 0.5;
    EXPECT_EQ(FoldTimeline::frame(landing - 0.1, first).name, 0);
    EXPECT_GT(FoldTimeline::frame(landing - 0.1, update).name, 0);
    // The ripple runs for three quarters of a second after the landing.
    EXPECT_TRUE(FoldTimeline::frame(landing + 0.3, first).map.ripple);
    EXPECT_FALSE(FoldTimeline::frame(landing + 0.8, first).map.ripple);
}

} // namespace
} // namespace tovik::test
