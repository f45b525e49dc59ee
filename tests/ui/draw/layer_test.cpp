#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <numbers>

#include "support/image_difference.h"
#include "ui/draw/canvas.h"
#include "ui/draw/layer.h"
#include "ui/draw/shape.h"
#include "ui/render/damage.h"
#include "ui/render/fast_paths.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/text/text_view.h"
#include "ui/view/runtime.h"

using namespace tovik::ui;
using tovik::test::Channels;
using tovik::test::imageDifference;

namespace {

// A card: a translucent shadow past its frame, an opaque face with rounded corners, a panel
// drawn with a gradient at a place between pixels, a line of text; `drawn` counts how often
// the panel is drawn.
View card(const QString& title, int* drawn = nullptr)
{
    const Shape face = Shape::roundedRect(14);
    const View panel = Canvas(CanvasInputs(0), [drawn](GraphicsContext& g, QSizeF size) {
        if (drawn)
            ++*drawn;
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(), size), 8, 8);
        g.fill(path, LinearGradient{.stops = {{Color::white(0.3), 0}, {Color::white(0.05), 1}}});
    });
    return ZStack(Alignment::topLeading(),
                  {
                      face.fill(Color::rgb(31, 35, 38)),
                      panel.frame(80, 40).padding(EdgeInsets{20.5, 30.25, 0, 0}),
                      Text(title).font(Font::system(13)).foregroundStyle(Color::white(0.9)).padding(EdgeInsets{70, 30, 0, 0}),
                  })
        .frame(181.5, 107.25, Alignment::topLeading())
        .background(face.fill(Color::black(0.5)).shadow(Color::black(0.5), 12, 0, 8));
}

struct Place {
    QPointF shift;
    double turn = 0;   // degrees
    double grow = 1;   // a scale effect
    double fade = 1;
};

// Without the layer the card is drawn directly, or as one group where `group` (as a layer
// fades: the face hides its shadow).
View scene(bool layered, const QString& title, const Place& at, int* drawn = nullptr, bool group = false)
{
    View content = layered ? Layer(card(title, drawn)) : card(title, drawn);
    if (group)
        content = content.compositingGroup();
    return content.scaleEffect(at.grow)
        .rotationEffect(at.turn * std::numbers::pi / 180)
        .opacity(at.fade)
        .padding(EdgeInsets{50 + at.shift.y(), 50 + at.shift.x(), 60 - at.shift.y(), 50 - at.shift.x()});
}

// The share of pixels that differ by more than `levels` in any channel: a resample differs
// from drawing through a transform along every sharp edge, an image laid down in the wrong
// place or at the wrong size nearly everywhere.
double shareOff(const QImage& a, const QImage& b, int levels)
{
    if (a.size() != b.size())
        return 1;
    long long off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            off += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                             std::abs(qAlpha(p) - qAlpha(q))}) > levels;
        }
    return double(off) / (double(a.width()) * a.height());
}

const QRectF kArea(0, 0, 290, 230);

// Paints frames one after another through one runtime, as a window does.
struct Frames {
    Runtime runtime;
    Environment env = RenderOptions::snapshotEnvironment();

    QImage paint(const View& view, double scale)
    {
        const Placed placed = layoutRoot(view, kArea, runtime, env);
        QImage image = makeSurface((kArea.size() * scale).toSize());
        paintTree(image, placed, scale, runtime, Qt::transparent);
        return image;
    }
};

} // namespace

// On the device's pixels the layer gives the pixels its content paints itself, at whole and
// fractional scales and places, and draws it once for frames that only fade it.
TEST(Layer, OnThePixelsItPaintsWhatItsContentPaints)
{
    const FastPathScope on(FastPath::layers, true);
    struct Case {
        double scale;
        QPointF shift;
    };
    for (const Case& c : {Case{2, {0, 0}}, Case{2, {0.25, 0.75}}, Case{1.5, {0.3, 0.1}}, Case{1, {0.5, 0.5}}, Case{3, {1.0 / 3, 0}}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " shift " << c.shift.x() << "," << c.shift.y());
        Frames layered, direct;
        int drawn = 0;
        // At 1x and 2x the very pixels; at 1.5x and 3x the shadow's blur rounds a level apart
        // in the odd pixel.
        const int most = c.scale == 1 || c.scale == 2 ? 0 : 1;
        const QImage expected = direct.paint(scene(false, QStringLiteral("Card"), {c.shift}), c.scale);
        EXPECT_LE(imageDifference(layered.paint(scene(true, QStringLiteral("Card"), {c.shift}, &drawn), c.scale), expected,
                                  Channels::colourAndAlpha).most, most);
        // Again, from the kept image, and faded: the same image, laid down at the opacity.
        EXPECT_LE(imageDifference(layered.paint(scene(true, QStringLiteral("Card"), {c.shift}, &drawn), c.scale), expected,
                                  Channels::colourAndAlpha).most, most);
        layered.paint(scene(true, QStringLiteral("Card"), {c.shift, 0, 1, 0.5}, &drawn), c.scale);
        EXPECT_EQ(drawn, 1);
    }
}

// Under a scale or a turn the image is composited, not drawn again: it differs from drawing the
// content through them only along sharp edges (a resample). Under a fade it is laid down as one
// picture, as a group of the content fades.
TEST(Layer, UnderATransformOrAFadeItIsCompositedFromItsImage)
{
    const FastPathScope on(FastPath::layers, true);
    Frames layered;
    int drawn = 0;
    layered.paint(scene(true, QStringLiteral("Card"), {{}, 0, 1.2}, &drawn), 2); // the largest it is shown at
    for (const Place& at : {Place{{}, 0, 1.1}, Place{{}, 7}, Place{{}, 4, 0.9, 0.5}}) {
        SCOPED_TRACE(testing::Message() << "turn " << at.turn << " grow " << at.grow << " fade " << at.fade);
        Frames direct;
        EXPECT_LT(shareOff(layered.paint(scene(true, QStringLiteral("Card"), at, &drawn), 2),
                           direct.paint(scene(false, QStringLiteral("Card"), at, nullptr, true), 2), 48),
                  0.01);
    }
    EXPECT_EQ(drawn, 1);
    for (const double fade : {0.6, 0.3}) {
        Frames direct;
        EXPECT_LT(shareOff(layered.paint(scene(true, QStringLiteral("Card"), {{}, 0, 1, fade}, &drawn), 2),
                           direct.paint(scene(false, QStringLiteral("Card"), {{}, 0, 1, fade}, nullptr, true), 2), 48),
                  0.01)
            << "fade " << fade;
    }
    EXPECT_EQ(drawn, 2); // once more, on the pixels
}

// A change inside the content draws it again, and the frame shows the new content; under a
// repaint of a region the rest of the surface is left as it was and the region comes out as a
// whole paint gives it.
TEST(Layer, AChangeInsideRedrawsItAndARepaintInPartGivesTheWholePaint)
{
    const FastPathScope on(FastPath::layers, true);
    Frames layered, direct;
    const Place at{{0.25, 0.75}};
    layered.paint(scene(true, QStringLiteral("Before"), at), 2);
    EXPECT_TRUE(layered.paint(scene(true, QStringLiteral("After"), at), 2) == direct.paint(scene(false, QStringLiteral("After"), at), 2));

    const Placed placed = layoutRoot(scene(true, QStringLiteral("After"), at), kArea, layered.runtime, layered.env);
    QImage whole = makeSurface(QSize(580, 460));
    paintTree(whole, placed, 2, layered.runtime, Qt::transparent);
    QImage surface = whole.copy();
    QRegion region;
    region += QRect(60, 120, 300, 40);   // the shadow, the face's edge, the panel
    region += QRect(200, 230, 150, 60);  // the text
    region += QRect(420, 300, 120, 90);  // the face's corner and its shadow
    {
        QPainter p(&surface);
        for (const QRect& r : region)
            p.fillRect(r, Qt::magenta);
        p.fillRect(QRect(0, 0, 10, 10), Qt::green); // outside the region: left as it is
    }
    damage::repaint(surface, region, placed, 2, layered.runtime, Qt::transparent);
    QImage expected = whole.copy();
    QPainter(&expected).fillRect(QRect(0, 0, 10, 10), Qt::green);
    EXPECT_TRUE(surface == expected);
}

// A gliding layer moves its content as it draws it: over a glide by tenths of a pixel it draws
// the content once for each quarter of a pixel it lies on, and each frame shows what a first
// drawing at that quarter shows; a change of the content draws it again.
TEST(Layer, AGlideDrawsEachQuarterOfAPixelOnceAndLaysItDownAfter)
{
    const FastPathScope on(FastPath::layers, true);
    const double scale = 2;
    const auto glide = [](int* drawn, const QString& title, double y) {
        return GlidingLayer(card(title, drawn), QPointF(0, y)).padding(EdgeInsets{50, 50, 60, 50});
    };
    Frames frames;
    int drawn = 0;
    for (int up = 0; up < 2; ++up)
        for (int step = 0; step <= 70; ++step) {
            const double y = -0.1 * (up ? 70 - step : step);
            const QImage shown = frames.paint(glide(&drawn, QStringLiteral("Card"), y), scale);
            if (step % 7 != 0)
                continue;
            // Where it lies: its place on the device's pixels, to the nearest quarter.
            const double placed = std::round((50 + y) * scale * 4) / 4 / scale - 50;
            Frames first;
            EXPECT_TRUE(shown == first.paint(glide(nullptr, QStringLiteral("Card"), placed), scale)) << "at " << y;
        }
    EXPECT_EQ(drawn, 4);
    frames.paint(glide(&drawn, QStringLiteral("Changed"), -3.05), scale);
    EXPECT_EQ(drawn, 5);
}

// With its row off the content is drawn directly on every frame.
TEST(Layer, WithItsRowOffTheContentIsDrawnEachFrame)
{
    const FastPathScope off(FastPath::layers, false);
    Frames frames;
    int drawn = 0;
    for (const double fade : {1.0, 0.8, 1.0})
        frames.paint(scene(true, QStringLiteral("Card"), {{}, 0, 1, fade}, &drawn), 2);
    EXPECT_EQ(drawn, 3);
}
