#include <gtest/gtest.h>

#include "app/design/baked_shadow.h"
#include "app/reveal/kept_picture.h"
#include "ui/draw/shape.h"
#include "ui/render/offscreen.h"

#include <numbers>

using namespace tovik;
using namespace tovik::ui;

namespace {

// A card's ground: a shadow past its frame, a fill clipped to rounded corners, an outline.
View ground(QSizeF size)
{
    const Shape shape = Shape::roundedRect(14);
    return ColorView(Color::rgb(31, 35, 38))
        .frame(size.width(), size.height())
        .clipShape(shape)
        .overlay(shape.strokeBorder(Color::white(0.1), 1))
        .background(BakedShadow(14, 20, Color::black(0.55), 0, 16, true));
}

QImage render(bool kept, double scale, QPointF shift, double turn, double fade)
{
    const View under = kept ? KeptPicture(QStringLiteral("test-ground"), 2 * 20 + 16, ground)
                            : ground(QSizeF(181.5, 97.25));
    RenderOptions options;
    options.scale = scale;
    return renderImage(ColorView(Color::clear())
                           .frame(181.5, 97.25)
                           .background(under)
                           .rotationEffect(turn)
                           .opacity(fade)
                           .padding(EdgeInsets{60 + shift.y(), 60 + shift.x(), 80 - shift.y(), 60 - shift.x()}),
                       options);
}

} // namespace

// The kept image lies on the device's pixels wherever the view stands between them, so it
// must give the pixels the picture paints itself: at whole and fractional scales and places,
// after a move (the image is made again, not reused from the old place), and through a turn
// or a fade, where the picture is painted as it is.
TEST(KeptPicture, PaintsThePicturesOwnPixels)
{
    struct Case {
        double scale;
        QPointF shift;
        double turn = 0, fade = 1;
    };
    for (const Case& c : {Case{2, {0, 0}}, Case{2, {0.25, 0.75}}, Case{1.5, {0.3, 0.1}}, Case{1, {0.5, 0.5}},
                          Case{2, {0.25, 0.75}}, Case{2, {0, 0}, 7 * std::numbers::pi / 180}, Case{2, {0, 0}, 0, 0.6}}) {
        const QImage direct = render(false, c.scale, c.shift, c.turn, c.fade);
        const QImage kept = render(true, c.scale, c.shift, c.turn, c.fade);
        ASSERT_EQ(direct.size(), kept.size());
        EXPECT_TRUE(direct == kept) << "scale " << c.scale << " shift " << c.shift.x() << "," << c.shift.y() << " turn "
                                    << c.turn << " fade " << c.fade;
    }
}
