#include <gtest/gtest.h>

#include "app/design/baked_shadow.h"
#include "ui/draw/blur.h"
#include "ui/draw/shape.h"

#include <QPainter>
#include <cmath>
#include "ui/render/fast_paths.h"
#include "ui/render/offscreen.h"

using namespace tovik;
using namespace tovik::ui;

// Under an opaque card the shadow leaves out the part the card hides: the picture must be
// the same to the pixel as with the whole shadow, at 1x and 2x, for a card or a small tile,
// with continuous or circular corners, on and off the pixel grid.
TEST(BakedShadow, LeavingOutWhatAnOpaqueCardHidesChangesNoPixel)
{
    const FastPathScope on(FastPath::bakedShadows, true);
    struct Case {
        double width, height, corner, radius, dy, scale;
        CornerStyle style = CornerStyle::Continuous;
        double shift = 0; // the card's distance from the pixel grid, in points
    };
    for (const Case& c : {Case{300, 200, 24, 50, 40, 2}, Case{300, 200, 24, 50, 40, 1}, Case{60, 40, 6, 25, 24, 2},
                          Case{30, 30, 20, 10, 3, 2}, Case{300.5, 200.25, 24, 50, 40, 2, CornerStyle::Continuous, 0.5},
                          Case{301.3, 199.7, 18, 30, 24, 1, CornerStyle::Continuous, 0.4},
                          Case{300, 200, 24, 50, 40, 2, CornerStyle::Circular, 0.5}, Case{90, 40, 30, 20, 14, 2}}) {
        const auto card = [&](bool underOpaque) {
            RenderOptions options;
            options.scale = c.scale;
            options.background = Qt::white;
            return renderImage(Shape::roundedRect(c.corner, c.style)
                                   .fill(Color::rgb(32, 35, 38))
                                   .frame(c.width, c.height)
                                   .background(BakedShadow(c.corner, c.radius, Color::black(0.55), 0, c.dy, underOpaque))
                                   .padding(EdgeInsets{c.radius * 2 + c.shift, c.radius * 2 + c.shift, c.radius * 2 + c.dy, c.radius * 2}),
                               options);
        };
        const QImage whole = card(false);
        const QImage hollow = card(true);
        ASSERT_EQ(whole.size(), hollow.size());
        EXPECT_TRUE(whole == hollow) << c.width << "x" << c.height << " at " << c.scale;
    }
}

// A rounded rectangle's shadow is blurred at a shortened size and its straight middle
// repeated; it must be the whole blur to the bit, at fractional sizes and both scales.
TEST(BakedShadow, TheShortenedBlurIsTheWholeOne)
{
    struct Case {
        double width, height, corner, radius, scale;
    };
    for (const Case& c : {Case{560, 430.5, 20, 40, 1}, Case{560, 430.5, 20, 40, 2}, Case{300.25, 200, 24, 50, 2},
                          Case{120, 900, 6, 10, 1}, Case{90, 60, 20, 40, 2}, Case{700, 40, 0, 12, 2}}) {
        const QColor color = QColor::fromRgbF(0, 0, 0, 0.5);
        const double margin = 2 * c.radius;
        QImage whole(int(std::ceil((c.width + 2 * margin) * c.scale)), int(std::ceil((c.height + 2 * margin) * c.scale)),
                     QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            QPainter p(&whole);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(c.scale, c.scale);
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawRoundedRect(QRectF(margin, margin, c.width, c.height), c.corner, c.corner);
        }
        gaussianBlur(whole, sigmaForRadius(c.radius) * c.scale);
        const QImage baked = bakedShadowImage({c.width, c.height}, c.scale, c.corner, c.radius, color);
        ASSERT_EQ(baked.size(), whole.size()) << c.width << "x" << c.height;
        EXPECT_TRUE(baked == whole) << c.width << "x" << c.height << " at " << c.scale;
    }
}
