#include "app/onboarding/still_layer.h"
#include "ui/draw/image_view.h"
#include "ui/draw/shape.h"
#include "ui/render/offscreen.h"
#include "ui/text/text_view.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include "support/image_difference.h"

namespace tovik {
namespace {

using namespace tovik::ui;

// A piece with most of its frame clear, as a letter of the film's phrase is kept.
View letter()
{
    return ZStack({Text(QStringLiteral("g")).font(Font::system(60)).foregroundStyle(Color::rgb(246, 236, 222)).fixedSize(),
                   Shape::circle().fill(Color::rgb(60, 200, 160)).frame(12, 12).offset(14, 30)});
}

// A kept piece draws only the part of its image that holds anything, where the whole image
// would draw it: at rest, turned and faded it looks as the whole image drawn there does.
TEST(StillLayer, DrawsOnlyItsInkWhereTheWholeImageWould)
{
    RenderOptions whole;
    whole.size = ProposedSize{120.0, 160.0};
    const QImage image = renderImage(letter().frame(120, 160), whole);
    struct Case {
        const char* name;
        double turn;
        double opacity;
        QPointF at;
    };
    const Case cases[] = {
        {"at rest", 0, 1, {20, 10}},
        {"turned", 0.4, 1, {20, 10}},
        {"turned the other way, faded, off whole pixels", -0.9, 0.6, {20.3, 9.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto place = [&](View v) {
            return ZStack(Alignment::topLeading(),
                          {ColorView(Color::rgb(70, 40, 24)), v.frame(120, 160).rotationEffect(c.turn).opacity(c.opacity).offset(c.at.x(), c.at.y())})
                .frame(180, 200);
        };
        const QImage kept = renderImage(place(onboarding::StillLayer(QStringLiteral("test-letter"), {}, letter)));
        const QImage expected =
            renderImage(place(ImageView(image, {.resizable = true, .mode = ContentMode::Stretch, .highQuality = true})));
        ASSERT_EQ(kept.size(), expected.size());
        const tovik::test::ImageDifference d = tovik::test::imageDifference(kept, expected, tovik::test::Channels::colour);
        // Rotated sampling from the cut's own origin rounds a little differently on a few edge
        // pixels; a cut drawn astray would differ by far more, over far more pixels.
        EXPECT_LE(d.most, 16);
        EXPECT_LT(d.pixels, 200);
    }
    onboarding::releaseStillLayers();
}

} // namespace
} // namespace tovik
