#include <gtest/gtest.h>

#include <QPainter>

#include "ui/draw/convex_fill.h"
#include "ui/draw/shape.h"

using namespace tovik::ui;

namespace {

struct Case {
    const char* name;
    Shape shape;
    QRectF frame;
    double scale;
    QPointF offset; // device pixels, before the scale
    QColor color;
    std::optional<QRectF> clip; // points
};

QImage painted(const Case& c, bool convex)
{
    QImage image(QSize(1300, 900), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 120, 60, 200));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(c.offset);
    p.scale(c.scale, c.scale);
    if (c.clip)
        p.setClipRect(*c.clip);
    const QPainterPath path = c.shape.path(c.frame);
    if (convex)
        fillConvexPath(p, path, c.color);
    else
        p.fillPath(path, c.color);
    p.end();
    return image;
}

} // namespace

// The band filled as a rectangle leaves every pixel as the path leaves it: whole pixels inside,
// the edges' and corners' coverage, and whatever the clip keeps out.
TEST(ConvexFill, EveryPixelIsThePathsOwn)
{
    const QColor ink(32, 35, 38);
    const Case cases[] = {
        {"card at 2x", Shape::roundedRect(24), {10, 10, 540, 352}, 2, {}, ink, {}},
        {"card at 1x", Shape::roundedRect(24), {10, 10, 540, 352}, 1, {}, ink, {}},
        {"card at 1.5x, corners meeting the band's rows", Shape::roundedRect(16), {304, 536.4, 724, 147.2}, 1.5, {-300, -700}, ink, {}},
        {"circular corners", Shape::roundedRect(16, CornerStyle::Circular), {3, 4, 500, 400}, 2, {}, ink, {}},
        {"half-point top, whole sides", Shape::roundedRect(12), {20, 20.5, 300, 200.25}, 2, {}, ink, {}},
        {"sides inside pixels", Shape::roundedRect(12), {20.3, 20, 300.4, 200}, 2, {}, ink, {}},
        {"device offset", Shape::roundedRect(20), {0, 0, 400, 300}, 2, {7, 13}, ink, {}},
        {"rectangle", Shape::rect(), {5, 5, 400, 380}, 2, {}, ink, {}},
        {"uneven corners", Shape::unevenRoundedRect({30, 0, 10, 4}), {8, 8, 500, 400}, 2, {}, ink, {}},
        {"square top, round bottom", Shape::unevenRoundedRect({0, 16, 16, 0}), {8, 8, 500, 400}, 2, {}, ink, {}},
        {"round top, square bottom", Shape::unevenRoundedRect({16, 0, 0, 16}), {8, 8, 500, 400}, 2, {}, ink, {}},
        {"tall capsule", Shape::capsule(), {10, 10, 120, 420}, 2, {}, ink, {}},
        {"circle", Shape::circle(), {10, 10, 400, 400}, 2, {}, ink, {}},
        {"clipped across the band", Shape::roundedRect(24), {10, 10, 540, 352}, 2, {}, ink, QRectF(100, 150, 300, 100)},
        {"clipped across a corner", Shape::roundedRect(24), {10, 10, 540, 352}, 2, {}, ink, QRectF(0, 0, 40, 300)},
        {"translucent", Shape::roundedRect(24), {10, 10, 540, 352}, 2, {}, QColor(255, 255, 255, 20), {}},
    };
    for (const Case& c : cases) {
        const QImage expected = painted(c, false);
        const QImage actual = painted(c, true);
        EXPECT_EQ(actual, expected) << c.name;
    }
}
