#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "ui/draw/turned_image.h"
#include "support/image_difference.h"
#include "ui/render/fast_paths.h"

using namespace tovik::ui;

namespace {

// A window-like picture at 2x: a rounded card with lines of text, over a translucent band,
// so that sharp edges, text and partial alpha all pass through the sampling.
QImage picture()
{
    QImage image(QSize(600, 340), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.fillRect(QRectF(0, 150, 300, 20), QColor(0, 0, 0, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(238, 236, 230));
    p.drawRoundedRect(QRectF(10, 6, 280, 140), 10, 10);
    p.setPen(QColor(20, 22, 24));
    QFont font;
    font.setPixelSize(11);
    p.setFont(font);
    for (int i = 0; i < 7; ++i)
        p.drawText(QPointF(22, 28 + i * 16), QStringLiteral("Hey Maya! Could you send me the deck by Friday?"));
    return image;
}

struct Case {
    const char* name;
    double degrees;
    QPointF at;          // where the picture's frame stands, in points
    double scale;        // device pixels per point
    double opacity = 1;
    std::optional<QRect> clip; // device pixels
    bool roundClip = false;    // the clip's ellipse rather than its rectangle
    double shrink = 1;         // the picture drawn smaller than its pixels, about (150, 102)
    QImage::Format onto = QImage::Format_ARGB32_Premultiplied;
};

// The perspective the view kit's turn draws through: the frame's corners turned about the
// axis and projected toward the eye, as one transform.
QTransform perspective(const QRectF& rect, const UprightTurn& turn)
{
    const double theta = turn.degrees * std::numbers::pi / 180;
    const auto project = [&](QPointF p) {
        const double x = p.x() - turn.axisX, y = p.y() - turn.axisY;
        const double k = turn.eye / (turn.eye + std::sin(theta) * x);
        return QPointF(turn.axisX + std::cos(theta) * x * k, turn.axisY + y * k);
    };
    QTransform out;
    QTransform::quadToQuad(QPolygonF({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()}),
                           QPolygonF({project(rect.topLeft()), project(rect.topRight()), project(rect.bottomRight()), project(rect.bottomLeft())}), out);
    return out;
}

QImage drawn(const Case& c, bool upright)
{
    const QImage source = picture();
    const QRectF rect(150 - 150 * c.shrink, 102 - 102 * c.shrink, 300 * c.shrink, 170 * c.shrink);
    const UprightTurn turn{150, 102, c.degrees, 300};
    QImage target(QSize(int(480 * c.scale), int(280 * c.scale)), c.onto);
    target.fill(QColor(52, 40, 31));
    QPainter p(&target);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (c.clip && c.roundClip) {
        QPainterPath round;
        round.addEllipse(QRectF(*c.clip));
        p.setClipPath(round);
    } else if (c.clip) {
        p.setClipRect(*c.clip);
    }
    p.scale(c.scale, c.scale);
    p.translate(c.at);
    p.setOpacity(c.opacity);
    if (upright) {
        EXPECT_TRUE(drawUprightTurn(p, source, rect, turn));
    } else {
        p.setTransform(perspective(rect, turn), true);
        p.drawImage(rect, source);
    }
    p.end();
    return target;
}

// The picture turned a little (-20 degrees at 2x) over a dark surface, under a clip region if
// one is given and at an opacity.
QImage turnedOver(const QImage& source, const std::optional<QRegion>& region, double opacity)
{
    QImage target(QSize(960, 560), QImage::Format_ARGB32_Premultiplied);
    target.fill(QColor(52, 40, 31));
    QPainter p(&target);
    if (region)
        p.setClipRegion(*region);
    p.scale(2, 2);
    p.translate(90.25, 50);
    p.setOpacity(opacity);
    EXPECT_TRUE(drawUprightTurn(p, source, QRectF(0, 0, 300, 170), UprightTurn{150, 102, -20, 300}));
    return target;
}

} // namespace

// A turn about an upright axis drawn column by column looks as the raster engine's perspective
// drawing of it does: every pixel within a few levels, edges, text and clip included.
TEST(UprightTurn, LooksAsThePerspectiveTransformDrawsIt)
{
    const Case cases[] = {
        {"swung far out", -24, {90, 50}, 2},
        {"nearly square on", 0.5, {90, 50}, 2},
        {"the other way, off whole pixels", 15, {90.25, 49.6}, 2},
        {"at 1x, faded", -8, {90, 50}, 1, 0.6},
        {"cut by a clip", -16, {90, 50}, 2, 1, QRect(300, 120, 500, 260)},
        {"partly past the surface", -20, {-80, 160}, 2},
        {"its picture shrunk as it turns, faded", -18, {90, 50}, 2, 0.7, {}, false, 0.94},
        {"its picture larger than its pixels", 12, {90, 50}, 2, 1, {}, false, 1.3},
        {"cut by a round clip", -16, {90, 50}, 2, 0.8, QRect(260, 100, 560, 300), true},
        {"onto an opaque image", -16, {90, 50}, 2, 0.8, {}, false, 1, QImage::Format_RGB32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage expected = drawn(c, false);
        const QImage turned = drawn(c, true);
        EXPECT_LE(tovik::test::imageDifference(turned, expected, tovik::test::Channels::colour).most, 4);
        // The picture is there at all.
        QImage ground(expected.size(), expected.format());
        ground.fill(QColor(52, 40, 31));
        EXPECT_GT(tovik::test::imageDifference(turned, ground, tovik::test::Channels::colour).most, 100);
    }
}

// Rows sampled four pixels at a time (where the processor can) come out as two at a time do,
// to the bit: edges, clips, fades and partly covered columns included.
TEST(UprightTurn, WideRowsDrawTheSamePixels)
{
    const Case cases[] = {
        {"swung far out, faded", -24, {90, 50}, 2, 0.45},
        {"the other way, off whole pixels", 15, {90.25, 49.6}, 2},
        {"cut by a clip, shrunk", -16, {90, 50}, 2, 0.8, QRect(301, 121, 499, 259), false, 0.94},
        {"at 1x, larger than its pixels", 12, {90, 50}, 1, 1, {}, false, 1.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage wide = [&] {
            FastPathScope on(FastPath::wideTurnRows, true);
            return drawn(c, true);
        }();
        const QImage narrow = [&] {
            FastPathScope off(FastPath::wideTurnRows, false);
            return drawn(c, true);
        }();
        EXPECT_EQ(tovik::test::imageDifference(wide, narrow, tovik::test::Channels::colourAndAlpha).most, 0);
    }
}

// Where it cannot keep every column upright and whole it draws nothing and says so, for the
// caller to draw through the transform.
TEST(UprightTurn, DeclinesWhatItCannotDraw)
{
    const QImage source = picture();
    const QRectF rect(0, 0, 300, 170);
    QImage target(QSize(600, 400), QImage::Format_ARGB32_Premultiplied);
    const struct {
        const char* name;
        QTransform painter;
        QImage image;
        UprightTurn turn;
    } cases[] = {
        {"a rotated painter", QTransform().rotate(10), source, {150, 102, 10, 300}},
        {"a mirrored painter", QTransform::fromScale(-1, 1), source, {150, 102, 10, 300}},
        {"an image not premultiplied", QTransform(), source.convertToFormat(QImage::Format_ARGB32), {150, 102, 10, 300}},
        {"turned edge on", QTransform(), source, {150, 102, 89, 300}},
        {"an edge behind the eye", QTransform(), source, {150, 102, -60, 100}},
        {"no perspective", QTransform(), source, {150, 102, 10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target.fill(Qt::transparent);
        QPainter p(&target);
        p.setWorldTransform(c.painter);
        EXPECT_FALSE(drawUprightTurn(p, c.image, rect, c.turn));
        p.end();
        EXPECT_EQ(target.pixel(300, 200), qRgba(0, 0, 0, 0));
        EXPECT_EQ(target.pixel(100, 100), qRgba(0, 0, 0, 0));
    }
    // A recording keeps what it is given: the turned pixels' reused buffer must not reach one.
    QPicture recording;
    QPainter p(&recording);
    EXPECT_FALSE(drawUprightTurn(p, source, rect, {150, 102, 10, 300}));
}

// The buffers a turn keeps for the next frame go when the windows have gone, and a turn
// after that draws as before.
TEST(UprightTurn, ForgetsItsBuffersAndDrawsTheSameAfter)
{
    const Case c{"swung far out", -24, {90, 50}, 2};
    const QImage before = drawn(c, true);
    EXPECT_GT(uprightTurnBytesKept(), 0u);
    forgetUprightTurnBuffers();
    EXPECT_EQ(uprightTurnBytesKept(), 0u);
    EXPECT_EQ(drawn(c, true), before);
}

// A repaint clips to a region of a few rectangles: what it turns there must be what a whole
// paint turns, pixel for pixel, or a run of repaints leaves seams; and nothing past them.
TEST(UprightTurn, DrawsUnderARegionAsWhole)
{
    const QImage source = picture();
    const auto draw = [&](const std::optional<QRegion>& region, double opacity) { return turnedOver(source, region, opacity); };
    QRegion bands(QRect(150, 90, 301, 120));
    bands += QRect(520, 300, 200, 141); // beside and below, on odd pixels
    bands += QRect(0, 460, 960, 30);
    // Two corners of the surface: the picture lies inside their bounds, in neither.
    const QRegion corners = QRegion(0, 0, 40, 40) + QRegion(900, 520, 60, 40);
    for (const auto& [region, opacity] : {std::pair(bands, 1.0), std::pair(bands, 0.55), std::pair(corners, 0.8)}) {
        SCOPED_TRACE(opacity);
        const QImage whole = draw(std::nullopt, opacity);
        const QImage cut = draw(region, opacity);
        QImage expected(whole.size(), whole.format());
        expected.fill(QColor(52, 40, 31));
        QPainter p(&expected);
        p.setClipRegion(region);
        p.drawImage(0, 0, whole);
        p.end();
        EXPECT_EQ(tovik::test::imageDifference(cut, expected, tovik::test::Channels::colourAndAlpha).most, 0);
        if (region != corners) {
            EXPECT_GT(tovik::test::imageDifference(cut, draw(QRegion(), opacity), tovik::test::Channels::colour).most, 100);
        }
    }
}

// The work a benchmark reads back: the pixels blended (each changed pixel among them, none
// outside the clip), cleared once read.
TEST(UprightTurn, CountsThePixelsItBlends)
{
    const QImage source = picture();
    const auto draw = [&](const std::optional<QRegion>& region) { return turnedOver(source, region, 1); };
    takeUprightTurnWork();
    const QImage whole = draw(std::nullopt);
    const UprightTurnWork work = takeUprightTurnWork();
    long long changed = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            changed += whole.pixel(x, y) != QColor(52, 40, 31).rgba();
    EXPECT_GT(changed, 100000);
    EXPECT_GE(work.pixels, changed);
    EXPECT_LT(work.pixels, 960LL * 560);
    EXPECT_GT(work.rows, 300);
    EXPECT_EQ(takeUprightTurnWork().pixels, 0);

    draw(QRegion(0, 0, 40, 40) + QRegion(900, 520, 60, 40)); // corners the picture does not reach
    EXPECT_EQ(takeUprightTurnWork().pixels, 0);
    draw(QRegion(150, 90, 301, 120) + QRegion(520, 300, 200, 141));
    const UprightTurnWork cut = takeUprightTurnWork();
    EXPECT_GT(cut.pixels, 0);
    EXPECT_LE(cut.pixels, 301LL * 120 + 200LL * 141);
}
