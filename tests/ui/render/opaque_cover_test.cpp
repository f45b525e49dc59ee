#include <gtest/gtest.h>

#include <QPainter>

#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/render/damage.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/text/text_view.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

using namespace tovik::ui;

namespace {

// A card on a clear margin: the root's ground is not one colour, so the target is cleared
// except where the card's fill will paint.
View card(const Color& fill)
{
    return VStack(HAlign::Leading, 8,
                  {Text(QStringLiteral("Heard and written")).font(Font::system(14)),
                   Shape::roundedRect(6).fill(Color::white(0.2)).frame(120, 30)})
        .padding(24)
        .frame(260, 220)
        .background(Shape::roundedRect(18).fill(fill));
}

struct Case {
    const char* name;
    View view;
    bool covered; // whether the card's fill may stand in for the clearing
};

// What a target that held something else before the paint shows afterwards.
QImage paintedOver(const View& view, double scale, const QColor& before)
{
    Runtime runtime;
    Environment env;
    const QSizeF size(320, 280);
    const Placed placed = layoutRoot(view, QRectF(QPointF(), size), runtime, env);
    QImage target = makeSurface((size * scale).toSize());
    target.fill(before);
    paintTree(target, placed, scale, runtime, Qt::transparent);
    return target;
}

// An opaque picture the canvas's size: no pixel of its frame left transparent.
void picture(GraphicsContext& g, QSizeF size)
{
    QImage image(QSize(64, 48), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(40, 90, 160));
    p.fillRect(QRect(8, 8, 30, 20), QColor(230, 200, 60));
    p.end();
    g.drawImage(image, QRectF(QPointF(0, 0), size));
}

// An opaque picture with round corners and a soft, see-through edge: opaque only inside
// 6 points of its frame's edges.
void roundedPicture(GraphicsContext& g, QSizeF size)
{
    QPainter& p = g.painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRect(QRectF(QPointF(), size));
    p.setBrush(QColor(40, 90, 160));
    p.drawRoundedRect(QRectF(QPointF(2, 2), size - QSizeF(4, 4)), 10, 10);
    p.restore();
}

} // namespace

// Whatever the target held, the picture is the same: the clearing is left out only under an
// opaque fill drawn straight onto it, never under one seen through an opacity, a clip, a
// transform or a shadow.
TEST(OpaqueCover, WhatTheTargetHeldBeforeLeavesNoTrace)
{
    const Color ink = Color::hex(QStringLiteral("#202326"));
    const Case cases[] = {
        {"opaque card", card(ink).padding(EdgeInsets{17.3, 11, 5, 9}), true},
        {"translucent card", card(Color::black(0.9)), false},
        {"under an opacity", card(ink).opacity(0.6), false},
        {"under a clip", card(ink).clipShape(Shape::circle()), false},
        {"moved by an offset", card(ink).offset(13.5, 7.25), true},
        {"under a transform", card(ink).scaleEffect(0.9), false},
        {"with a shadow", card(ink).shadow(Color::black(0.4), 10, 0, 4), false},
        {"beside another", HStack(VAlign::Top, 4, {card(ink).frame(150, 200), ColorView(Color::hex(QStringLiteral("#FF0000"))).frame(40, 40)}), true},
        {"an opaque picture as the ground", ZStack({OpaqueCanvas(std::nullopt, picture), card(Color::black(0.5))}), true},
        {"an opaque picture moved", OpaqueCanvas(std::nullopt, picture).frame(200, 150).offset(30.5, 12.25), true},
        {"a picture under an opacity", OpaqueCanvas(std::nullopt, picture).frame(200, 150).opacity(0.5), false},
        {"a picture opaque inside its edge", OpaqueCanvas(std::nullopt, 6, roundedPicture).frame(200, 150).offset(20.5, 9), true},
    };
    for (const Case& c : cases)
        for (const double scale : {1.0, 2.0}) {
            const QImage clean = paintedOver(c.view, scale, Qt::transparent);
            EXPECT_EQ(paintedOver(c.view, scale, QColor(255, 0, 255)), clean) << c.name << " at " << scale;
            Runtime runtime;
            const Placed placed = layoutRoot(c.view, QRectF(0, 0, 320, 280), runtime, Environment());
            EXPECT_EQ(!placed.node->opaqueCover(placed).isEmpty(), c.covered) << c.name;
        }
}

// A picture opaque only inside an inset covers that inset alone.
TEST(OpaqueCover, AnInsetPictureCoversItsInsideOnly)
{
    const View view = OpaqueCanvas(std::nullopt, 6, roundedPicture).frame(200, 150);
    Runtime runtime;
    const Placed placed = layoutRoot(view, QRectF(0, 0, 320, 280), runtime, Environment());
    EXPECT_EQ(placed.node->opaqueCover(placed), placed.frame.adjusted(6, 6, -6, -6));
    EXPECT_FALSE(placed.node->opensWithOpaqueFill(placed, placed.frame));
    EXPECT_TRUE(placed.node->opensWithOpaqueFill(placed, placed.frame.adjusted(6, 6, -6, -6)));
}

// A partial repaint clears its region the same way.
TEST(OpaqueCover, APartialRepaintClearsAroundTheCoverToo)
{
    const View view = card(Color::hex(QStringLiteral("#16181A"))).padding(20);
    Runtime runtime;
    const Placed placed = layoutRoot(view, QRectF(0, 0, 320, 280), runtime, Environment());
    QImage whole = makeSurface(QSize(640, 560));
    paintTree(whole, placed, 2, runtime, Qt::transparent);
    QImage part = whole;
    const QRegion region = QRegion(0, 100, 640, 200) + QRegion(10, 0, 60, 560);
    {
        QPainter p(&part);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : region)
            p.fillRect(r, QColor(255, 0, 255));
    }
    damage::repaint(part, region, placed, 2, runtime, Qt::transparent);
    EXPECT_EQ(part, whole);
}
