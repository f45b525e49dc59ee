#include <gtest/gtest.h>

#include "app/design/baked_shadow.h"
#include "app/reveal/kept_picture.h"
#include "ui/draw/shape.h"
#include "ui/render/damage.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "support/image_difference.h"

#include <QPainter>
#include <numbers>

using namespace tovik;
using namespace tovik::ui;

namespace {

// A card's ground: a shadow past its frame, an opaque face with rounded corners and a faint
// panel on it drawn with a gradient.
View ground(QSizeF size)
{
    const Shape shape = Shape::roundedRect(14);
    return ZStack(Alignment::topLeading(),
                  {
                      ColorView(Color::rgb(31, 35, 38)).frame(size.width(), size.height()).clipShape(shape),
                      Shape::roundedRect(8)
                          .fill(LinearGradient{.stops = {{Color::white(0.2), 0}, {Color::white(0.05), 1}}})
                          .frame(80, 40)
                          .padding(EdgeInsets{20.5, 30.25, 0, 0}),
                  })
        .frame(size.width(), size.height(), Alignment::topLeading())
        .background(BakedShadow(14, 20, Color::black(0.55), 0, 16, true));
}

constexpr QSizeF kSize(181.5, 97.25);

View card(bool kept, QPointF shift, double turn, double fade, bool backdrop = false)
{
    const View under = kept ? KeptPicture(QStringLiteral("test-card-ground"), 2 * 20 + 16, ground, 6) : ground(kSize);
    return ColorView(Color::clear())
        .frame(kSize.width(), kSize.height())
        .background(under)
        .rotationEffect(turn)
        .opacity(fade)
        .padding(EdgeInsets{60 + shift.y(), 60 + shift.x(), 80 - shift.y(), 60 - shift.x()})
        .background(ColorView(backdrop ? Color::rgb(40, 90, 200) : Color::clear()));
}

QImage render(bool kept, double scale, QPointF shift, double turn = 0, double fade = 1, bool backdrop = false)
{
    RenderOptions options;
    options.scale = scale;
    return renderImage(card(kept, shift, turn, fade, backdrop), options);
}

} // namespace

// The image is laid down on the device's pixels, its inside copied and its edges blended, so
// it must give the pixels the picture paints itself: at whole and fractional scales and
// places, after a move, and through a turn or a fade, where the picture is painted as it is.
TEST(CardGround, PaintsThePicturesOwnPixels)
{
    struct Case {
        double scale;
        QPointF shift;
        double turn = 0, fade = 1;
    };
    for (const Case& c : {Case{2, {0, 0}}, Case{2, {0.25, 0.75}}, Case{1.5, {0.3, 0.1}}, Case{1, {0.5, 0.5}},
                          Case{2, {0, 0}, 7 * std::numbers::pi / 180}, Case{2, {0, 0}, 0, 0.6}}) {
        const QImage direct = render(false, c.scale, c.shift, c.turn, c.fade);
        const QImage kept = render(true, c.scale, c.shift, c.turn, c.fade);
        ASSERT_EQ(direct.size(), kept.size());
        EXPECT_TRUE(direct == kept) << "scale " << c.scale << " shift " << c.shift.x() << "," << c.shift.y() << " turn "
                                    << c.turn << " fade " << c.fade;
    }
}

// Over something else the shadow and the corners let it show through: only the opaque inside
// is copied over it. The picture composed once and then blended rounds a unit apart from its
// layers blended one by one, no more.
TEST(CardGround, ShowsWhatLiesUnderItsEdges)
{
    for (const QPointF shift : {QPointF(0, 0), QPointF(0.25, 0.75)}) {
        const test::ImageDifference d =
            test::imageDifference(render(false, 2, shift, 0, 1, true), render(true, 2, shift, 0, 1, true), test::Channels::colourAndAlpha);
        EXPECT_LE(d.most, 1) << shift.x() << "," << shift.y();
    }
}

// A repaint under a region of several rectangles (across the shadow, the face's edge and the
// panel) lays each rectangle down apart: the region comes out as a whole paint gives it, and
// nothing outside it is touched.
TEST(CardGround, ARepaintUnderARegionGivesTheWholePaint)
{
    Runtime runtime;
    const Environment env = RenderOptions::snapshotEnvironment();
    const QRectF area(0, 0, 320, 260);
    const Placed placed = layoutRoot(card(true, {0.25, 0.75}, 0, 1), area, runtime, env);
    QImage whole = makeSurface(QSize(640, 520));
    paintTree(whole, placed, 2, runtime, Qt::transparent);
    QImage surface = whole.copy();
    QRegion region;
    region += QRect(20, 90, 300, 40);   // the shadow, the face's edge, the panel
    region += QRect(200, 200, 150, 60); // inside the face
    region += QRect(500, 300, 120, 90); // the face's corner and its shadow
    {
        QPainter p(&surface);
        for (const QRect& r : region)
            p.fillRect(r, Qt::magenta);
        p.fillRect(QRect(0, 0, 10, 10), Qt::green); // outside the region: left as it is
    }
    damage::repaint(surface, region, placed, 2, runtime, Qt::transparent);
    QImage expected = whole.copy();
    QPainter(&expected).fillRect(QRect(0, 0, 10, 10), Qt::green);
    EXPECT_TRUE(surface == expected);
}
