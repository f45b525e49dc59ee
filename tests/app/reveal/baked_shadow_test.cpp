#include <gtest/gtest.h>

#include "app/reveal/baked_shadow.h"
#include "ui/draw/shape.h"
#include "ui/render/offscreen.h"

using namespace tovik;
using namespace tovik::ui;

// Under an opaque card the shadow leaves out the part the card hides: the picture must be
// the same to the pixel as with the whole shadow, at 1x and 2x, for a card or a small tile.
TEST(BakedShadow, LeavingOutWhatAnOpaqueCardHidesChangesNoPixel)
{
    struct Case {
        double width, height, corner, radius, dy, scale;
    };
    for (const Case& c : {Case{300, 200, 24, 50, 40, 2}, Case{300, 200, 24, 50, 40, 1}, Case{60, 40, 6, 25, 24, 2},
                          Case{30, 30, 20, 10, 3, 2}}) {
        const auto card = [&](bool underOpaque) {
            RenderOptions options;
            options.scale = c.scale;
            options.background = Qt::white;
            return renderImage(Shape::roundedRect(c.corner)
                                   .fill(Color::rgb(32, 35, 38))
                                   .frame(c.width, c.height)
                                   .background(BakedShadow(c.corner, c.radius, Color::black(0.55), 0, c.dy, underOpaque))
                                   .padding(c.radius * 2 + c.dy),
                               options);
        };
        const QImage whole = card(false);
        const QImage hollow = card(true);
        ASSERT_EQ(whole.size(), hollow.size());
        EXPECT_TRUE(whole == hollow) << c.width << "x" << c.height << " at " << c.scale;
    }
}
