// Pixel probes on offscreen renders of pill frames at 2x.
#include "app/pill/serious_draw.h"
#include "ui/render/offscreen.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace SeriousMotion;

QImage render(const Frame& f)
{
    return ui::renderImage(ui::Canvas([f](ui::GraphicsContext& gc, QSizeF) { draw(f, gc, QPointF(200, 95)); }).frame(400, 124));
}

QColor at(const QImage& image, double x, double y) { return image.pixelColor(int(x * 2), int(y * 2)); }

bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

Frame body(PillInk ink = PillInk::white)
{
    Frame f;
    f.bodyAlpha = 1;
    f.ink = ink;
    return f;
}

TEST(PillDrawing, TheBodyIsBlackWithItsHairlineAndNothingAround)
{
    const QImage image = render(body());
    ASSERT_EQ(image.size(), QSize(800, 248));
    EXPECT_TRUE(near(at(image, 200, 95), QColor(0, 0, 0)));
    EXPECT_EQ(at(image, 200, 60).alpha(), 0);
    EXPECT_EQ(at(image, 250, 95).alpha(), 0);
    // The 1 pt hairline along the top edge (y 80 ... 81).
    EXPECT_TRUE(near(at(image, 200, 80.5), QColor(48, 48, 47), 14));
}

TEST(PillDrawing, InksColourTheOperations)
{
    for (const auto& [ink, primary] : {std::pair{PillInk::white, QColor(255, 255, 255)}, std::pair{PillInk::mint, QColor(69, 240, 188)}}) {
        Frame f = body(ink);
        f.ops.push_back(BarOp{.x = 0, .w = 4, .h = 14, .alpha = 1});
        f.ops.push_back(TintedOp{.x = -20, .r = 3, .alpha = 1, .tint = 1});
        const QImage image = render(f);
        EXPECT_TRUE(near(at(image, 200, 95), primary)) << at(image, 200, 95).name().toStdString();
        EXPECT_TRUE(near(at(image, 180, 95), QColor(255, 139, 123))) << at(image, 180, 95).name().toStdString();
    }
}

TEST(PillDrawing, OperationsAreClippedInsideTheBody)
{
    Frame f = body();
    f.ops.push_back(BarOp{.x = 40, .w = 4, .h = 20, .alpha = 1}); // right of the 73-pt body's end at x = 236.5
    f.ops.push_back(BarOp{.x = 0, .w = 4, .h = 40, .alpha = 1});  // taller than the body
    const QImage image = render(f);
    EXPECT_EQ(at(image, 240, 95).alpha(), 0);
    EXPECT_EQ(at(image, 200, 78).alpha(), 0);
    EXPECT_TRUE(near(at(image, 200, 90), QColor(255, 255, 255)));
}

TEST(PillDrawing, TheRestingCapsuleShowsAloneAndTheNoteNeedsTheBody)
{
    Frame f;
    f.restingAlpha = 1;
    f.message = SeriousClock::Message::ofNote(PillNote::signedOut());
    f.textAlpha = 1;
    f.noteRise = 1;
    QImage image = render(f);
    EXPECT_TRUE(near(at(image, 200, 106), QColor(0, 0, 0)));
    EXPECT_EQ(at(image, 200, 95).alpha(), 0);
    EXPECT_EQ(at(image, 200, 50).alpha(), 0); // no note card without a body

    f.bodyAlpha = 1;
    image = render(f);
    EXPECT_TRUE(near(at(image, 150, 50), QColor(0, 0, 0), 10)) << at(image, 150, 50).name().toStdString();
}

TEST(PillDrawing, ArchPaths)
{
    EXPECT_TRUE(archPath(0, 0, false).isEmpty());
    const QPainterPath both = archPath(0, 0, true);
    EXPECT_FALSE(both.isEmpty());
    EXPECT_EQ(both.toSubpathPolygons().size(), 2);
    const QRectF whole = archPath(0, 1, false).boundingRect();
    EXPECT_NEAR(whole.left(), 9, 1e-6);
    EXPECT_NEAR(whole.right(), 91, 1e-6);
    EXPECT_NEAR(whole.top(), 25, 1e-3);
    const QRectF swollen = archPath(1, 1, false).boundingRect();
    EXPECT_NEAR(swollen.left(), 50 - 42.6, 1e-6);
    // Both halves meet at the top from draw 0.984 on.
    EXPECT_TRUE(archPath(0, 0.99, true).contains(QPointF(50, 28)));
    EXPECT_FALSE(archPath(0, 0.5, true).contains(QPointF(50, 28)));
}

} // namespace
} // namespace tovik
