#include "app/onboarding/still_layer.h"
#include "ui/draw/image_view.h"
#include "ui/draw/shape.h"
#include "ui/render/damage.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/time/time_source.h"
#include "ui/text/text_view.h"

#include <QImage>
#include <algorithm>
#include <functional>
#include <vector>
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

// The inked part is the box around every pixel not wholly clear, two clear pixels wider on
// each side and cut to the image; a row inked only in its middle, or only at one end, counts.
TEST(StillLayer, InkedPartBoxesEveryPixelNotClear)
{
    struct Case {
        const char* name;
        std::vector<QPoint> inked;
        QRect expected;
    };
    const Case cases[] = {
        {"clear", {}, QRect()},
        {"one pixel inside", {{10, 7}}, QRect(8, 5, 5, 5)},
        {"corners, cut to the image", {{0, 0}, {39, 29}}, QRect(0, 0, 40, 30)},
        {"a middle pixel below an end one", {{39, 3}, {20, 12}}, QRect(18, 1, 22, 14)},
    };
    for (const Case& c : cases) {
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (const QPoint& p : c.inked)
            image.setPixel(p, qRgba(0, 0, 0, 1));
        EXPECT_EQ(onboarding::inkedPart(image), c.expected) << c.name;
    }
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

// A piece faded inside its kept picture, each of its parts on its own (the chat's fade), looks
// as those parts faded and drawn straight onto what lies under them: the overlaps show through
// each other the same way.
TEST(StillLayer, APieceFadedInsideItsPictureLooksAsItsPartsFadedLive)
{
    const auto piece = [] {
        return ZStack(Alignment::topLeading(),
                      {Shape::roundedRect(12).fill(Color::rgb(236, 228, 214)).frame(140, 90),
                       Shape::capsule().fill(Color::rgb(40, 120, 220)).frame(100, 30).offset(20, 30),
                       Text(QStringLiteral("Thanks")).font(Font::system(15)).foregroundStyle(Color::white()).fixedSize().offset(34, 35)})
            .frame(140, 90)
            .opacity(0.45);
    };
    const auto over = [](View v) {
        return ZStack(Alignment::topLeading(), {ColorView(Color::rgb(70, 40, 24)), v.offset(10, 8)}).frame(170, 110);
    };
    const QImage kept = renderImage(over(onboarding::StillLayer(QStringLiteral("test-faded"), {}, piece).frame(140, 90)));
    const QImage live = renderImage(over(piece()));
    ASSERT_EQ(kept.size(), live.size());
    const tovik::test::ImageDifference d = tovik::test::imageDifference(kept, live, tovik::test::Channels::colour);
    // Blending in two steps rounds twice, in eight bits at under half opacity: a few levels.
    // The blue drawn over the card without the card showing through it would differ by 40.
    EXPECT_LE(d.most, 6);
    onboarding::releaseStillLayers();
}

// An opaque kept piece (the wash) draws as its whole image does, at rest, faded and off whole
// pixels, whether its picture turns out opaque to the edges or not.
TEST(StillLayer, OpaqueDrawsAsItsWholeImage)
{
    const auto wash = [] {
        return ZStack({ColorView(Color::rgb(70, 40, 24)),
                       Shape::circle().fill(Color::rgb(200, 160, 60, 0.5)).frame(60, 60).offset(10, 20)});
    };
    const auto holed = [] { return Shape::roundedRect(30).fill(Color::rgb(70, 40, 24)); };
    struct Case {
        const char* name;
        std::function<View()> make;
        double opacity;
        QPointF at;
    };
    const Case cases[] = {
        {"at rest", wash, 1, {0, 0}},
        {"faded", wash, 0.55, {0, 0}},
        {"faded, off whole pixels", wash, 0.7, {5.3, 3.75}},
        {"clear corners", holed, 1, {4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderOptions whole;
        whole.size = ProposedSize{120.0, 160.0};
        const QImage image = renderImage(c.make().frame(120, 160), whole);
        const auto place = [&](View v) {
            return ZStack(Alignment::topLeading(),
                          {ColorView(Color::rgb(20, 90, 140)), v.frame(120, 160).opacity(c.opacity).offset(c.at.x(), c.at.y())})
                .frame(140, 180);
        };
        const QImage kept = renderImage(place(onboarding::OpaqueStillLayer(QStringLiteral("test-wash|") + QString::fromLatin1(c.name), c.make)));
        const QImage expected =
            renderImage(place(ImageView(image, {.resizable = true, .mode = ContentMode::Stretch, .highQuality = true})));
        ASSERT_EQ(kept.size(), expected.size());
        const tovik::test::ImageDifference d = tovik::test::imageDifference(kept, expected, tovik::test::Channels::colour);
        EXPECT_LE(d.most, 1);
    }
    onboarding::releaseStillLayers();
}

// A swung piece is drawn from its kept image in one resampling where the view kit's scale and
// turn resample twice through layers: it stands where they put it, turned the same way, and
// differs only by that rounding at its edges.
TEST(StillLayer, SwungLooksAsScaledAndTurnedByTheViewKit)
{
    RenderOptions whole;
    whole.size = ProposedSize{120.0, 160.0};
    whole.scale = 2;
    const QImage image = renderImage(letter().frame(120, 160), whole);
    struct Case {
        const char* name;
        double scale;
        double degrees;
        double opacity;
    };
    const Case cases[] = {
        {"at rest", 1, 0, 1},
        {"shrunk, turned far out, faded", 0.94, -24, 0.6},
        {"turned in the other way", 0.97, 14, 1},
    };
    const UnitPoint anchor{0.5, 0.6};
    RenderOptions options;
    options.scale = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto place = [&](View v) {
            return ZStack(Alignment::topLeading(), {ColorView(Color::rgb(70, 40, 24)), v.frame(120, 160).opacity(c.opacity).offset(30, 20)})
                .frame(180, 200);
        };
        const QImage swung = renderImage(place(onboarding::SwungStillLayer(QStringLiteral("test-swung"), letter, QSizeF(120, 160), c.scale, anchor, c.degrees)),
                                         options);
        const QImage expected = renderImage(place(ImageView(image, {.resizable = true, .mode = ContentMode::Stretch, .highQuality = true})
                                                      .frame(120, 160)
                                                      .scaleEffect(c.scale, c.scale, anchor)
                                                      .rotation3DEffect(c.degrees, 0, 1, 0)),
                                            options);
        ASSERT_EQ(swung.size(), expected.size());
        int far = 0;
        for (int y = 0; y < swung.height(); ++y)
            for (int x = 0; x < swung.width(); ++x) {
                const QRgb a = swung.pixel(x, y), b = expected.pixel(x, y);
                far += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 24;
            }
        // The letter's edges come out a little sharper (about a hundred pixels, as Qt's own
        // perspective drawing of the image once differs too); a piece out of place or turned
        // the wrong way differs over a thousand.
        EXPECT_LT(far, 300);
        if (c.degrees == 0 && c.scale == 1) {
            EXPECT_EQ(tovik::test::imageDifference(swung, expected, tovik::test::Channels::colour).most, 0);
        }
    }
    onboarding::releaseStillLayers();
}

// A swing repaints only around where the window stands in each frame, yet all of it: the near
// side's corners reach far past the frame, the far side's not at all, and a repaint from one
// frame to the next leaves what painting the next whole leaves.
TEST(StillLayer, SwungRepaintsAroundWhereItStands)
{
    ManualTimeSource clock(0);
    Runtime runtime(&clock);
    const QRectF root(0, 0, 400, 320);
    const auto frame = [&](double scale, double degrees, double shift) {
        // A card to its frame's edges, as a window is: its corners are what reach furthest.
        const auto card = [] { return ZStack({Shape::roundedRect(10).fill(Color::rgb(226, 220, 210)), letter()}); };
        const View swung = onboarding::SwungStillLayer(QStringLiteral("test-swung-repaint"), card, QSizeF(240, 160), scale, {0.5, 0.6}, degrees);
        return layoutRoot(ZStack(Alignment::topLeading(), {ColorView(Color::rgb(70, 40, 24)), swung.offset(80 + shift, 80)}).frame(400, 320),
                          root, runtime, Environment());
    };
    const struct {
        const char* name;
        double scale[2], degrees[2], shift[2];
    } cases[] = {
        {"swinging in", {0.94, 0.95}, {-24, -21}, {90, 80}},
        {"swinging out the other way", {0.99, 0.97}, {3, 8}, {-4, -12}},
        {"coming to rest", {0.999, 1}, {-0.5, 0}, {0.5, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage kept = makeSurface(QSize(800, 640));
        const Placed before = frame(c.scale[0], c.degrees[0], c.shift[0]);
        paintTree(kept, before, 2, runtime, Qt::transparent);
        damage::remember(before);
        const Placed after = frame(c.scale[1], c.degrees[1], c.shift[1]);
        const std::optional<QRegion> region = damage::between(before, after, 2, kept.size());
        ASSERT_TRUE(region);
        // Around the window: well short of the whole surface.
        EXPECT_LT(double(region->boundingRect().width()) * region->boundingRect().height(), 0.75 * 800 * 640);
        damage::repaint(kept, *region, after, 2, runtime, Qt::transparent);
        QImage whole = makeSurface(kept.size());
        paintTree(whole, after, 2, runtime, Qt::transparent);
        EXPECT_EQ(tovik::test::imageDifference(kept, whole, tovik::test::Channels::colourAndAlpha).most, 0);
    }
    onboarding::releaseStillLayers();
}

} // namespace
} // namespace tovik
