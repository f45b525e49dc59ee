#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPathStroker>
#include <cmath>
#include <random>

#include "../support.h"
#include "ui/draw/blur.h"
#include "ui/draw/blur_cache.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/render/surface.h"
#include "ui/text/text_view.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

double pathLength(const QPainterPath& p)
{
    double total = 0;
    for (const QPolygonF& poly : p.toSubpathPolygons())
        for (qsizetype i = 1; i < poly.size(); ++i)
            total += QLineF(poly[i - 1], poly[i]).length();
    return total;
}

View onBlack(const View& v) { return v.background(ColorView(Color::black())); }

} // namespace

TEST(Shapes, ContinuousCornersReachFurtherThanCircularOnesAndFallBackWhenShort)
{
    const QRectF r(0, 0, 100, 60);
    const QPainterPath smooth = roundedRectPath(r, {20, 20, 20, 20}, CornerStyle::Continuous);
    const QPainterPath round = roundedRectPath(r, {20, 20, 20, 20}, CornerStyle::Circular);
    EXPECT_EQ(smooth.boundingRect(), r);
    // The smooth corner starts curving before the circular one and ends up at the same side.
    EXPECT_NE(smooth, round);
    EXPECT_FALSE(smooth.contains(QPointF(1, 1)));
    EXPECT_TRUE(smooth.contains(QPointF(50, 0.5)));
    EXPECT_GT(smooth.elementCount(), round.elementCount());
    // A capsule's corners are half the short side, the same in both styles.
    const QPainterPath capsule = Shape::capsule().path(QRectF(0, 0, 40, 8));
    EXPECT_EQ(capsule.boundingRect(), QRectF(0, 0, 40, 8));
    EXPECT_TRUE(capsule.contains(QPointF(20, 4)));
    EXPECT_FALSE(capsule.contains(QPointF(0.3, 0.3)));
    // Unequal corners: only the rounded one cuts the corner.
    const QPainterPath bubble = roundedRectPath(r, {18, 18, 6, 18}, CornerStyle::Continuous);
    EXPECT_TRUE(bubble.contains(QPointF(99, 59)) == false);
    EXPECT_TRUE(bubble.contains(QPointF(97, 57)));
    EXPECT_FALSE(bubble.contains(QPointF(1, 1)));
}

TEST(Shapes, InsetRoundedRectangleHasASmallerRadius)
{
    const QPainterPath outer = Shape::roundedRect(13, CornerStyle::Circular).path(QRectF(0, 0, 100, 50));
    const QPainterPath inner = Shape::roundedRect(13, CornerStyle::Circular).inset(0.5).path(QRectF(0, 0, 100, 50));
    EXPECT_EQ(inner.boundingRect(), QRectF(0.5, 0.5, 99, 49));
    EXPECT_NEAR(pathLength(inner), pathLength(outer) - 2 * M_PI * 0.5, 0.3);
}

TEST(Shapes, SvgPathDataParses)
{
    struct Case {
        const char* data;
        QRectF bounds;
    };
    const std::vector<Case> cases = {
        {"M10 10 H 90 V 90 H 10 Z", {10, 10, 80, 80}},
        {"m10,10 l80,0 0,80 -80,0z", {10, 10, 80, 80}},
        {"M0 50 A50 50 0 0 1 100 50", {0, 0, 100, 50}},   // the upper half circle
        {"M0 50 a50 50 0 1 0 100 0", {0, 50, 100, 50}},   // the lower half, relative
        {"M0 0 C 0 100 100 100 100 0 S 200 -100 200 0", {0, -75, 200, 150}},
        {"M0 0 Q 50 100 100 0 T 200 0", {0, -50, 200, 100}},
        {"M1.5.5l2-2", {1.5, -1.5, 2, 2}},
    };
    for (const Case& c : cases) {
        const QRectF b = parseSvgPath(QString::fromLatin1(c.data)).boundingRect();
        EXPECT_NEAR(b.left(), c.bounds.left(), 0.5) << c.data;
        EXPECT_NEAR(b.top(), c.bounds.top(), 0.5) << c.data;
        EXPECT_NEAR(b.width(), c.bounds.width(), 0.5) << c.data;
        EXPECT_NEAR(b.height(), c.bounds.height(), 0.5) << c.data;
    }
    // Fitted uniformly and centred in a frame.
    const QPainterPath fitted = Shape::svg(u"M0 0 H 20 V 10 H 0 Z"_qs, QRectF(0, 0, 20, 10)).path(QRectF(0, 0, 100, 100));
    EXPECT_EQ(fitted.boundingRect(), QRectF(0, 25, 100, 50));
}

TEST(Shapes, TrimmedOutlineKeepsThatShareOfItsLength)
{
    const QPainterPath circle = Shape::circle().path(QRectF(0, 0, 100, 100));
    const double full = pathLength(circle);
    EXPECT_NEAR(pathLength(trimPath(circle, 0, 0.25)), full / 4, full * 0.01);
    EXPECT_NEAR(pathLength(trimPath(circle, 0.5, 1)), full / 2, full * 0.01);
    EXPECT_TRUE(trimPath(circle, 0.3, 0.3).isEmpty());
}

TEST(Paint, GradientsResolveAcrossTheShape)
{
    const View linear = Shape::rect()
                            .fill(LinearGradient{evenStops({Color::hex(u"#FF0000"_qs), Color::hex(u"#0000FF"_qs)}),
                                                 UnitPoint::top(), UnitPoint::bottom()})
                            .frame(50, 100);
    const QImage l = renderImage(linear, {.scale = 1});
    EXPECT_GT(at(l, 25, 2, 1).red(), 240);
    EXPECT_GT(at(l, 25, 98, 1).blue(), 240);

    const View radial = Shape::rect()
                            .fill(RadialGradient{evenStops({Color::white(), Color::black()}), UnitPoint::center(), 0, 50})
                            .frame(100, 100);
    const QImage r = renderImage(radial, {.scale = 1});
    EXPECT_GT(at(r, 50, 50, 1).red(), 240);
    EXPECT_LT(at(r, 99, 50, 1).red(), 15);

    // Angular: clockwise from the start angle (0 = +x), so the bottom (90°) is a quarter in.
    const View angular =
        Shape::rect()
            .fill(AngularGradient{{{Color::hex(u"#FF0000"_qs), 0}, {Color::hex(u"#FF0000"_qs), 0.2},
                                   {Color::hex(u"#0000FF"_qs), 0.3}, {Color::hex(u"#0000FF"_qs), 1}},
                                  UnitPoint::center(), 0, 360})
            .frame(100, 100);
    const QImage a = renderImage(angular, {.scale = 1});
    EXPECT_GT(at(a, 60, 55, 1).red(), 200);  // just below +x: a few degrees in
    EXPECT_GT(at(a, 40, 50, 1).blue(), 200); // 180°: blue
}

// A vertical gradient that fades to clear is drawn only in the rows where it shows; every
// pixel must come out as drawing the whole outline does, for fills and strokes, clear at
// either end or both, at 1x and 2x, at fractional places, over a ground.
TEST(Paint, AGradientFadingToClearDrawsAsTheWholeOutline)
{
    const std::vector<GradientStop> sheen{{Color::white(0.10), 0}, {Color::clear(), 0.06}};
    const std::vector<GradientStop> rising{{Color::clear(), 0}, {Color::clear(), 0.7}, {Color::hex(u"#33CC99"_qs), 0.9}};
    const std::vector<GradientStop> middle{{Color::clear(), 0.3}, {Color::white(0.5), 0.5}, {Color::clear(), 0.55}};
    struct Case {
        std::vector<GradientStop> stops;
        UnitPoint start, end;
        bool stroke;
        double scale, dy;
    };
    const Case cases[] = {
        {sheen, UnitPoint{0.5, 0}, UnitPoint{0.5, 1}, true, 2, 0},
        {sheen, UnitPoint{0.5, 0}, UnitPoint{0.5, 1}, true, 1, 0.37},
        {sheen, UnitPoint{0.5, 0}, UnitPoint{0.5, 1}, false, 2, 0.5},
        {rising, UnitPoint::top(), UnitPoint::bottom(), false, 2, 0.25},
        {rising, UnitPoint::bottom(), UnitPoint::top(), true, 1.5, 0},
        {middle, UnitPoint::top(), UnitPoint::bottom(), true, 2, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stroke " << c.stroke << " scale " << c.scale << " dy " << c.dy);
        const Shape shape = Shape::roundedRect(22);
        const LinearGradient paint{c.stops, c.start, c.end};
        const View drawn = (c.stroke ? shape.strokeBorder(paint, 1.5) : shape.fill(paint)).frame(300, 211.3);
        // The same outline and brush, drawn whole by the painter.
        const View whole = Canvas([&](GraphicsContext& g, QSizeF size) {
                               const QRectF r(QPointF(), size);
                               const QBrush brush = Paint(paint).brush(r, ColorScheme::Dark);
                               if (c.stroke)
                                   g.painter().strokePath(shape.inset(0.75).path(r), QPen(brush, 1.5));
                               else
                                   g.painter().fillPath(shape.path(r), brush);
                           })
                               .frame(300, 211.3);
        const RenderOptions options{.scale = c.scale, .background = QColor(40, 60, 90)};
        const QImage mine = renderImage(drawn.offset(0, c.dy).padding(4), options);
        const QImage theirs = renderImage(whole.offset(0, c.dy).padding(4), options);
        EXPECT_EQ(mine, theirs);
        // Not a blank frame: the gradient shows somewhere.
        EXPECT_NE(mine, renderImage(ColorView(Color::clear()).frame(300, 211.3).offset(0, c.dy).padding(4), options));
    }
}

TEST(Paint, DashedStrokeLeavesGaps)
{
    const View dashed = Shape::rect().stroke(Color::white(), StrokeStyle{.lineWidth = 2, .dash = {6, 4}}).frame(100, 20);
    const QImage img = renderImage(onBlack(dashed.padding(2)), {.scale = 1});
    int on = 0;
    for (int x = 2; x < 102; ++x)
        on += img.pixelColor(x, 2).red() > 128;
    EXPECT_NEAR(on, 60, 6);
}

TEST(Effects, BlurSpreadsAsItsRadiusSays)
{
    // A sharp 1-pixel line blurred with sigma s keeps about the Gaussian's shape: the
    // value one sigma away is e^-0.5 of the peak.
    QImage img = makeSurface(QSize(101, 101));
    for (int y = 0; y < 101; ++y)
        for (int x = 47; x <= 53; ++x)
            img.setPixelColor(x, y, QColor(255, 255, 255, 255));
    gaussianBlur(img, 6);
    // A 7-pixel bar: compare with the exact blurred profile of that bar.
    auto expected = [](double x) { return 0.5 * (std::erf((x + 3.5) / (6 * M_SQRT2)) - std::erf((x - 3.5) / (6 * M_SQRT2))); };
    for (int dx : {0, 6, 12}) {
        EXPECT_NEAR(img.pixelColor(50 + dx, 50).alphaF(), expected(dx), 0.04) << dx;
        EXPECT_NEAR(img.pixelColor(50 - dx, 50).alphaF(), expected(dx), 0.04) << dx;
    }
    EXPECT_LT(img.pixelColor(80, 50).alphaF(), 0.01);

    // A blurred view bleeds about three sigmas (radius/2) past its edge.
    const View square = ColorView(Color::white()).frame(20, 20).blur(8).padding(20);
    const QImage b = renderImage(onBlack(square), {.scale = 1});
    EXPECT_GT(at(b, 18, 30, 1).red(), 20);
    EXPECT_LT(at(b, 6, 30, 1).red(), 5);
}

// The box passes by their definition, one channel of one pixel at a time: the rounded mean
// of the box around it, transparency past the edges, along the rows and then down the columns.
QImage plainBoxBlur(QImage image, const std::array<int, 3>& boxes)
{
    const int w = image.width(), h = image.height();
    const auto pass = [&](bool down, int radius) {
        const QImage from = image.copy();
        const int width = 2 * radius + 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                quint32 out = 0;
                for (int c = 0; c < 32; c += 8) {
                    quint32 sum = 0;
                    for (int d = -radius; d <= radius; ++d) {
                        const int u = down ? x : x + d, v = down ? y + d : y;
                        if (u >= 0 && u < w && v >= 0 && v < h)
                            sum += (reinterpret_cast<const quint32*>(from.constScanLine(v))[u] >> c) & 0xff;
                    }
                    out |= ((sum + quint32(width / 2)) / quint32(width)) << c;
                }
                reinterpret_cast<quint32*>(image.scanLine(y))[x] = out;
            }
    };
    for (const int box : boxes)
        if (box > 1) {
            pass(false, (box - 1) / 2);
            pass(true, (box - 1) / 2);
        }
    return image;
}

TEST(Effects, BoxBlurIsTheMeanOfEveryBoxToTheBit)
{
    // Sizes around the blur's groups of pixels and its bands of rows and columns, boxes wider
    // than the image, one too wide for 16-bit sums (taken one pixel at a time), and pictures
    // of black alone (a shadow's: its alpha channel is blurred by itself).
    struct Case {
        QSize size;
        std::array<int, 3> boxes;
        bool black = false;
    };
    const Case cases[] = {
        {{1, 1}, {3, 3, 3}},          {{3, 7}, {5, 5, 7}},         {{37, 5}, {9, 9, 11}},
        {{130, 67}, {59, 61, 61}},    {{64, 33}, {1, 3, 3}},       {{257, 9}, {121, 121, 123}},
        {{20, 140}, {301, 301, 301}}, {{3, 7}, {5, 5, 7}, true},   {{37, 19}, {9, 9, 11}, true},
        {{133, 70}, {59, 61, 61}, true}, {{17, 40}, {121, 121, 123}, true},
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        QImage image(c.size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int a = int(random() % 256);
                // Premultiplied: no colour channel above the alpha.
                const auto channel = [&] { return a == 0 || c.black ? 0 : int(random() % quint32(a + 1)); };
                const int r = channel(), g = channel(), b = channel();
                reinterpret_cast<quint32*>(image.scanLine(y))[x] = qRgba(r, g, b, a);
            }
        QImage blurred = image.copy();
        boxBlur(blurred, c.boxes);
        EXPECT_EQ(blurred, plainBoxBlur(image, c.boxes))
            << c.size.width() << "x" << c.size.height() << " box " << c.boxes[2] << (c.black ? " black" : "");
    }
}

TEST(Effects, BlurTooSmallToReachANeighbourLeavesThePixelsAndTheCacheAlone)
{
    // One lit pixel: a deviation whose boxes all stay one pixel wide leaves it alone, the
    // smallest that widens one spreads it; neither answer may disagree with the blur itself.
    QImage dot = makeSurface(QSize(9, 9));
    dot.setPixelColor(4, 4, QColor(255, 255, 255, 255));
    for (const double sigma : {0.0, 0.19, 0.2, 0.45, 0.57, 0.6, 1.0, 3.0}) {
        QImage blurred = dot.copy();
        gaussianBlur(blurred, sigma);
        EXPECT_EQ(blurChangesNothing(sigma), blurred == dot) << sigma;
    }
    EXPECT_TRUE(blurChangesNothing(0.45));
    EXPECT_FALSE(blurChangesNothing(0.6));

    // Such a blur is not looked up nor kept: the same image comes back.
    blur_cache::clear();
    const QImage same = blur_cache::blurred(dot, 0.45);
    EXPECT_EQ(same.constBits(), dot.constBits());
    EXPECT_EQ(blur_cache::stats().misses, 0u);
    EXPECT_EQ(blur_cache::stats().entries, 0u);
    EXPECT_NE(blur_cache::blurred(dot, 1.0), dot);
    EXPECT_EQ(blur_cache::stats().misses, 1u);
}

TEST(Effects, ShadowOpacityClipAndBlend)
{
    const View shadowed = ColorView(Color::white()).frame(20, 20).shadow(Color::hex(u"#FF0000"_qs), 0, 10, 10).padding(20);
    const QImage s = renderImage(onBlack(shadowed), {.scale = 1});
    EXPECT_GT(at(s, 45, 45, 1).red(), 200); // the hard shadow, 10 pt down and right
    EXPECT_LT(at(s, 45, 45, 1).green(), 20);
    EXPECT_GT(at(s, 25, 25, 1).green(), 240); // the view itself

    const QImage o = renderImage(onBlack(ColorView(Color::white()).opacity(0.5).frame(10, 10)), {.scale = 1});
    EXPECT_NEAR(at(o, 5, 5, 1).red(), 128, 3);

    const View clipped = ColorView(Color::white()).frame(40, 40).clipShape(Shape::circle());
    const QImage c = renderImage(onBlack(clipped), {.scale = 2});
    EXPECT_GT(at(c, 20, 20).red(), 250);
    EXPECT_LT(at(c, 2, 2).red(), 5);

    const View plus = ZStack({ColorView(Color::rgb(100, 0, 0)),
                              ColorView(Color::rgb(100, 0, 0)).blendMode(BlendMode::PlusLighter)})
                          .frame(10, 10);
    EXPECT_NEAR(at(renderImage(plus, {.scale = 1}), 5, 5, 1).red(), 200, 2);

    const View grey = ColorView(Color::hex(u"#FF0000"_qs)).frame(10, 10).saturation(0);
    const QColor g = at(renderImage(grey, {.scale = 1}), 5, 5, 1);
    EXPECT_NEAR(g.red(), g.green(), 2);
}

TEST(Effects, ARoundedClipDrawsAsItsMaskedContentAtEveryScale)
{
    // Translucent stripes clipped by a rounded card: drawn band by band (a layer where the
    // outline bends, a rectangle clip between), every pixel must match the content masked
    // by the card's path in one piece. A seam drawn twice would show brighter, a gap blue.
    std::vector<View> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back(ColorView(i % 2 ? Color::white(0.5) : Color::rgb(255, 0, 0, 0.6)).frame(std::nullopt, 7));
    const View content = VStack(HAlign::Leading, 0, rows).frame(120, 210);
    struct Case {
        double scale, top;
        Shape shape;
    };
    for (const Case& c : {Case{1, 10, Shape::roundedRect(16)}, Case{2, 10.25, Shape::roundedRect(16)}, Case{1.5, 10.5, Shape::roundedRect(16)},
                          Case{3, 11.1, Shape::roundedRect(24, CornerStyle::Circular)}, Case{2, 10, Shape::capsule()},
                          Case{2, 10, Shape::unevenRoundedRect({.bottomTrailing = 30})}}) {
        const EdgeInsets pad{c.top, 10, 10, 10};
        const QImage banded = renderImage(content.clipShape(c.shape).padding(pad).background(ColorView(Color::rgb(0, 0, 255))), {.scale = c.scale});
        QImage expected = renderImage(content.padding(pad), {.scale = c.scale});
        QImage alpha(expected.size(), QImage::Format_ARGB32_Premultiplied);
        alpha.fill(Qt::transparent);
        QPainter mask(&alpha);
        mask.setRenderHint(QPainter::Antialiasing);
        mask.scale(c.scale, c.scale);
        mask.fillPath(c.shape.path(QRectF(10, c.top, 120, 210)), Qt::black);
        mask.end();
        QImage composed = renderImage(content.opacity(0).padding(pad).background(ColorView(Color::rgb(0, 0, 255))), {.scale = c.scale});
        QPainter masked(&expected);
        masked.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        masked.drawImage(0, 0, alpha);
        masked.end();
        QPainter over(&composed);
        over.drawImage(0, 0, expected);
        over.end();
        ASSERT_EQ(banded.size(), composed.size());
        int wrong = 0;
        QPoint first;
        for (int y = 0; y < banded.height(); ++y)
            for (int x = 0; x < banded.width(); ++x)
                if (!near(banded.pixelColor(x, y), composed.pixelColor(x, y), 2) && wrong++ == 0)
                    first = {x, y};
        EXPECT_EQ(wrong, 0) << "scale " << c.scale << " top " << c.top << ": first at " << first.x() << ", " << first.y();
    }
}

TEST(Effects, BackdropBlurReadsWhatIsBehind)
{
    // A half-white, half-black ground under a blurred pane: the pane mixes the two at the seam.
    const View ground = HStack(VAlign::Center, 0, {ColorView(Color::white()), ColorView(Color::black())}).frame(100, 40);
    const View pane = ColorView(Color::clear()).backdropBlur(20).frame(60, 40);
    const QImage img = renderImage(ZStack({ground, pane}), {.scale = 1});
    const int seam = at(img, 50, 20, 1).red();
    EXPECT_GT(seam, 60);
    EXPECT_LT(seam, 200);
    EXPECT_GT(at(img, 5, 20, 1).red(), 250); // outside the pane: untouched
}

TEST(Effects, RotationsTurnTheLayer)
{
    // Turned by 80° about the vertical axis, a wide card looks narrow.
    const View card = ColorView(Color::white()).frame(100, 40).rotation3DEffect(80, 0, 1, 0).padding(10);
    const QImage img = renderImage(onBlack(card), {.scale = 1});
    EXPECT_GT(at(img, 60, 30, 1).red(), 200);
    EXPECT_LT(at(img, 20, 30, 1).red(), 10);

    const View chevron = ColorView(Color::white()).frame(40, 10).rotationEffect(M_PI / 2).frame(40, 40);
    const QImage r = renderImage(onBlack(chevron), {.scale = 1});
    EXPECT_GT(at(r, 20, 5, 1).red(), 200);
    EXPECT_LT(at(r, 5, 20, 1).red(), 10);
}

// A turn at rest draws its content straight, yet shows what its layer would: a shadow past the
// frame is cut as when turning, and an opacity fades the content as one picture.
TEST(Effects, AnUnturnedTurnShowsWhatItsLayerWould)
{
    const View squares = ZStack(Alignment::topLeading(), {ColorView(Color::rgb(255, 0, 0)).frame(60, 60),
                                                          ColorView(Color::rgb(0, 0, 255)).frame(30, 30).offset(20, 20)})
                             .frame(60, 60, Alignment::topLeading())
                             .shadow(Color::white(), 6, 0, 0);
    for (const double degrees : {0.0, 360.0, 0.5})
        for (const double scale : {1.0, 2.0}) {
            const QImage img = renderImage(onBlack(squares.rotation3DEffect(degrees, 0, 1, 0).opacity(0.5).padding(20)), {.scale = scale});
            SCOPED_TRACE(testing::Message() << degrees << " degrees at " << scale);
            // Where the blue square lies over the red one, the red does not show through.
            EXPECT_LT(at(img, 20 + 35, 20 + 35, scale).red(), 8);
            EXPECT_NEAR(at(img, 20 + 35, 20 + 35, scale).blue(), 128, 3);
            // The shadow's glow past the frame is cut off with the layer.
            EXPECT_EQ(at(img, 20 + 63, 20 + 30, scale), QColor(Qt::black));
        }
    // Unturned and unfaded, it is the content itself, cut to its frame.
    const View card = ZStack({ColorView(Color::rgb(30, 200, 90)), Text(QStringLiteral("Turned")).font(Font::system(13))}).frame(90, 40);
    for (const double scale : {1.0, 2.0})
        EXPECT_EQ(renderImage(onBlack(card.rotation3DEffect(0, 0, 1, 0).padding(10)), {.scale = scale}),
                  renderImage(onBlack(card.padding(10)), {.scale = scale}));
}
