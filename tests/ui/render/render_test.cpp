#include <gtest/gtest.h>

#include "ui/draw/shape.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/text/text_view.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

using namespace tovik::ui;

namespace {

// The colour at a point given in points, on an image rendered at a scale.
QColor at(const QImage& image, double x, double y, double scale = 2)
{
    return image.pixelColor(int(x * scale), int(y * scale));
}

bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace

TEST(Render, ImageHasTheViewSizeTimesTheScale)
{
    const View v = ColorView(Color::hex(u"#22C99A"_qs)).frame(120, 40);
    const QImage image = renderImage(v, {.scale = 2});
    EXPECT_EQ(image.size(), QSize(240, 80));
    EXPECT_TRUE(near(at(image, 60, 20), QColor(0x22, 0xC9, 0x9A)));
    const QImage three = renderImage(v, {.scale = 3});
    EXPECT_EQ(three.size(), QSize(360, 120));
}

TEST(Render, ShapesFillTheirFramesAndCornersStayClear)
{
    const View v = ZStack(Alignment::center(), {
                                                   ColorView(Color::hex(u"#0000FF"_qs)),
                                                   Shape::roundedRect(20).fill(Color::hex(u"#FF0000"_qs)).frame(100, 60),
                                               })
                       .frame(120, 80);
    const QImage image = renderImage(v);
    EXPECT_TRUE(near(at(image, 60, 40), QColor(255, 0, 0)));   // centre of the card
    EXPECT_TRUE(near(at(image, 5, 5), QColor(0, 0, 255)));     // outside the card
    EXPECT_TRUE(near(at(image, 11, 11), QColor(0, 0, 255)));   // inside the rounded corner's cut
    EXPECT_TRUE(near(at(image, 60, 11), QColor(255, 0, 0)));   // the top edge, away from the corners
}

TEST(Render, StrokeBorderStaysInsideTheFrame)
{
    const View v = Shape::rect().strokeBorder(Color::white(), 4).frame(40, 40).padding(10).background(ColorView(Color::black()));
    const QImage image = renderImage(v, {.scale = 1});
    EXPECT_TRUE(near(at(image, 9, 20, 1), QColor(0, 0, 0)));
    EXPECT_TRUE(near(at(image, 11, 20, 1), QColor(255, 255, 255)));
    EXPECT_TRUE(near(at(image, 15, 20, 1), QColor(0, 0, 0)));
}

TEST(Render, TextDrawsInTheForegroundColour)
{
    const View v = Text(u"MMMM"_qs)
                       .font(Font::system(40, FontWeight::Black))
                       .foregroundStyle(Color::hex(u"#FF0000"_qs))
                       .background(ColorView(Color::black()));
    const QImage image = renderImage(v);
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 50;
    EXPECT_GT(red, image.width() * image.height() / 10);
}

TEST(Render, OneOpaqueGroundReplacesTheClearAndAnythingLessIsCleared)
{
    // The same target drawn over and over, as a window's frames are: a ground of one opaque
    // colour covering it stands for the clear; where nothing opaque covers a pixel, the
    // last frame's colour must not show through.
    const QColor stale(255, 0, 255);
    const QColor ground(20, 40, 60);
    const Color groundColor = Color::rgb(20, 40, 60);
    struct Case {
        const char* name;
        View view;
        QPointF probe;
        QColor expected;
    };
    const std::vector<Case> cases{
        {"opaque ground", Text(QStringLiteral("x")).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).background(ColorView(groundColor)), {1, 1}, ground},
        {"ground under a card", ZStack({ColorView(groundColor), ColorView(Color::white()).frame(20, 20)}), {99, 59}, ground},
        {"translucent ground", ColorView(Color::rgb(20, 40, 60, 0.5)), {50, 30}, QColor(20, 40, 60, 128)},
        {"smaller ground", ColorView(groundColor).frame(50, 30), {75, 45}, QColor(0, 0, 0, 0)},
        {"faded ground", ColorView(groundColor).opacity(0.5), {50, 30}, QColor(20, 40, 60, 128)},
        {"moved ground", ColorView(groundColor).offset(10, 0), {5, 30}, QColor(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        QImage target = makeSurface(QSize(200, 120));
        target.fill(stale);
        Runtime runtime;
        const Placed placed = layoutRoot(c.view, QRectF(0, 0, 100, 60), runtime, Environment{});
        paintTree(target, placed, 2, runtime, Qt::transparent);
        const QColor got = at(target, c.probe.x(), c.probe.y());
        EXPECT_TRUE(near(got, c.expected, 2)) << c.name;
        for (const QPoint corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 119), QPoint(199, 119)})
            EXPECT_FALSE(near(target.pixelColor(corner), stale, 30)) << c.name << " at " << corner.x() << ", " << corner.y();
    }
}
