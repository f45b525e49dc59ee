#include <gtest/gtest.h>

#include <QPainter>
#include <QRandomGenerator>

#include "ui/draw/clip_mask.h"
#include "ui/draw/shape.h"

using namespace tovik::ui;

namespace {

// Translucent noise: every pixel differs, so a pixel masked twice, missed or masked by
// the wrong cover shows.
QImage noise(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int a = 40 + int(random.bounded(216));
            image.setPixel(x, y, qRgba(int(random.bounded(a + 1)), int(random.bounded(a + 1)), int(random.bounded(a + 1)), a));
        }
    return image;
}

// The layer masked in one piece: a mask image the layer's size, applied destination-in.
QImage maskedWhole(QImage layer, QPointF topLeft, double scale, const QPainterPath& path)
{
    QImage alpha(layer.size(), QImage::Format_ARGB32_Premultiplied);
    alpha.fill(Qt::transparent);
    QPainter mask(&alpha);
    mask.setRenderHint(QPainter::Antialiasing);
    mask.scale(scale, scale);
    mask.translate(-topLeft);
    mask.fillPath(path, Qt::black);
    mask.end();
    QPainter apply(&layer);
    apply.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    apply.drawImage(0, 0, alpha);
    return layer;
}

qint64 area(const QList<QRect>& rects)
{
    qint64 total = 0;
    for (const QRect& r : rects)
        total += qint64(r.width()) * r.height();
    return total;
}

QPainterPath notched(const QRectF& r)
{
    // A card with a square bite out of its top edge, at a fraction of a pixel.
    QPainterPath p = roundedRectPath(r, {12, 12, 12, 12}, CornerStyle::Continuous);
    QPainterPath bite;
    bite.addRect(QRectF(r.center().x() - 20.3, r.top() - 1, 40.6, 15.7));
    return p.subtracted(bite);
}

} // namespace

TEST(ClipMask, MaskingOnlyThePartsTheOutlineCrossesEqualsTheWholeMask)
{
    struct Case {
        const char* name;
        Shape shape;
        QRectF frame;   // the clip's frame, points
        QRectF layer;   // the part of it the layer covers (a band, or all of it), points
        double scale;
    };
    const QRectF card(10.25, 20.5, 300, 180.4);
    const Case cases[] = {
        {"card at 1x", Shape::roundedRect(16), card, card, 1},
        {"card at 2x", Shape::roundedRect(16), card, card, 2},
        {"card at 1.5x, circular", Shape::roundedRect(24, CornerStyle::Circular), card, card, 1.5},
        {"card on whole points", Shape::roundedRect(20), QRectF(40, 30, 620, 452), QRectF(40, 30, 620, 452), 1},
        {"top band of a card", Shape::roundedRect(20), QRectF(40, 30, 620, 452), QRectF(40, 30, 620, 20), 2},
        {"bottom band, 3x", Shape::roundedRect(20), card, QRectF(card.left(), card.bottom() - 20, card.width(), 20), 3},
        {"capsule", Shape::capsule(), QRectF(5.5, 7, 200, 44), QRectF(5.5, 7, 200, 44), 2},
        {"circle", Shape::circle(), QRectF(3, 3.3, 28, 28), QRectF(3, 3.3, 28, 28), 2},
        {"one rounded corner", Shape::unevenRoundedRect({.bottomTrailing = 30}), card, card, 2},
        {"notched card", Shape::path(notched), card, card, 2},
        // The same clip over a layer a fraction of a point lower: masks kept for the one
        // above must not serve it.
        {"top band, lower", Shape::roundedRect(20), QRectF(40, 30, 620, 452), QRectF(40, 30.5, 620, 20), 2},
    };
    // Each case twice: the second time its masks are the ones kept from the first.
    for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
        const QPainterPath path = c.shape.path(c.frame);
        // The layer in whole pixels around its part, as the view kit lays one out.
        const QRect pixels(QPoint(int(std::floor(c.layer.left() * c.scale + 1e-6)), int(std::floor(c.layer.top() * c.scale + 1e-6))),
                           QPoint(int(std::ceil(c.layer.right() * c.scale - 1e-6)) - 1, int(std::ceil(c.layer.bottom() * c.scale - 1e-6)) - 1));
        const QPointF topLeft = QPointF(pixels.topLeft()) / c.scale;
        const QImage content = noise(pixels.size());
        QImage parts = content;
        maskLayerToPath(parts, topLeft, c.scale, path);
        const QImage whole = maskedWhole(content, topLeft, c.scale, path);
        int wrong = 0;
        QPoint first;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (parts.pixel(x, y) != whole.pixel(x, y) && wrong++ == 0)
                    first = {x, y};
        EXPECT_EQ(wrong, 0) << c.name << " (round " << round << "): first at " << first.x() << ", " << first.y();
    }
}

TEST(ClipMask, ACardIsMaskedAtItsCornersAndEdgesOnly)
{
    const QRectF card(40, 30, 620, 452);
    const QPainterPath path = Shape::roundedRect(20).path(card);
    // On whole pixels nothing but the four corners needs a mask.
    const QList<QRect> aligned = clipMaskRects(path, QSize(1240, 904), card.topLeft(), 2);
    EXPECT_LE(area(aligned), 4 * 40 * 40);
    EXPECT_GT(area(aligned), 0);
    // Between pixels, the edge rows and columns too; still a sliver of the layer.
    const QList<QRect> between = clipMaskRects(path.translated(0.3, 0.6), QSize(1242, 906), card.topLeft(), 2);
    EXPECT_LT(area(between), 4 * 42 * 42 + 2 * (1242 + 906));
    // A path past the limit of bent pieces is masked whole.
    QPainterPath text;
    for (int i = 0; i < 60; ++i)
        text.addEllipse(QRectF(40 + i * 10, 40, 8, 8));
    EXPECT_EQ(clipMaskRects(text, QSize(700, 100), QPointF(0, 0), 1), QList<QRect>{QRect(0, 0, 700, 100)});
}
