#include "app/design/duzazur_geometry.h"
#include "app/design/duzazur_mark.h"
#include "ui/host/view_host.h"
#include "ui/time/time_source.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

TEST(DuzazurGeometry, DrawAndDotLimits)
{
    EXPECT_TRUE(DuzazurGeometry::arc(false, 0, 0).isEmpty());
    EXPECT_TRUE(DuzazurGeometry::arc(false, -1, 0).isEmpty());
    EXPECT_EQ(DuzazurGeometry::arc(true, 2, 0).boundingRect(), DuzazurGeometry::arc(true, 1, 0).boundingRect());
    EXPECT_EQ(DuzazurGeometry::arc(true, 1, 5).boundingRect(), DuzazurGeometry::arc(true, 1, 1).boundingRect());
    EXPECT_TRUE(DuzazurGeometry::dot(true, -1).boundingRect().isEmpty());
    EXPECT_DOUBLE_EQ(DuzazurGeometry::dot(false, 1).boundingRect().width(), 19);
}

TEST(DuzazurGeometry, ATightLightMarkFillsItsOwnBoxAndAWideFrameCentresIt)
{
    const QTransform tight = DuzazurGeometry::transform(QRectF(0, 0, 82, 45.5), false, true);
    const QRectF box = tight.mapRect(QRectF(9, 25, 82, 45.5));
    EXPECT_NEAR(box.left(), 0, 1e-9);
    EXPECT_NEAR(box.top(), 0, 1e-9);
    EXPECT_NEAR(box.width(), 82, 1e-9);
    EXPECT_NEAR(box.height(), 45.5, 1e-9);
    const QTransform wide = DuzazurGeometry::transform(QRectF(0, 0, 300, 100), true, false);
    const QRectF square = wide.mapRect(QRectF(0, 0, 100, 100));
    EXPECT_NEAR(square.left(), 100, 1e-9);
    EXPECT_NEAR(square.width(), 100, 1e-9);
}

TEST(DuzazurMark, ItsPartsFillTheirFrame)
{
    using Parts = design::DuzazurMark::Parts;
    const QRectF frame(0, 0, 82, 45.5);
    // Tight and light, the whole mark fills the frame: the arc spans it, the dot sits inside.
    const QRectF all = design::DuzazurMark{.tight = true}.path(frame).boundingRect();
    EXPECT_NEAR(all.width(), 82, 0.5);
    EXPECT_NEAR(all.left(), 0, 0.5);
    const QRectF arc = design::DuzazurMark{.parts = Parts::arc, .tight = true}.path(frame).boundingRect();
    const QRectF dot = design::DuzazurMark{.parts = Parts::dot, .tight = true}.path(frame).boundingRect();
    EXPECT_TRUE(frame.adjusted(-0.5, -0.5, 0.5, 0.5).contains(arc));
    EXPECT_NEAR(dot.width(), 19, 1e-6);
    // Nothing of the arc drawn: the dot alone.
    EXPECT_EQ((design::DuzazurMark{.draw = 0, .tight = true}.path(frame).boundingRect()), dot);
}

// Its draw follows the environment's animation: halfway through, part of the arc shows.
TEST(DuzazurMark, ItsDrawAnimates)
{
    ui::ManualTimeSource time;
    double draw = 0;
    ui::ViewHost host([&] { return design::DuzazurMark{.draw = draw, .tight = true}.fill(ui::Color::white()).frame(82, 45.5); });
    host.setTimeSource(&time);
    host.resize(82, 46);
    host.renderNow();
    const QImage before = host.image().copy();
    host.runtime().withAnimation(ui::Animation::linear(1), [&] { draw = 1; });
    const auto at = [&](double t) {
        time.set(t);
        host.invalidate();
        host.renderNow();
        return host.image().copy();
    };
    at(0);
    const QImage halfway = at(0.5);
    const QImage after = at(2);
    EXPECT_NE(before, halfway);
    EXPECT_NE(halfway, after);
}

} // namespace
} // namespace tovik::test
