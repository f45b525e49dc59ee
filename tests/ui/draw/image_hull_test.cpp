#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "support/image_difference.h"
#include "ui/draw/image_hull.h"

using namespace tovik::ui;

namespace {

// A soft disc off the image's centre, its corners and one side clear, like a seal's shadow.
QImage softDisc()
{
    QImage image(QSize(90, 70), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(50, 36), 30);
    glow.setColorAt(0, QColor(30, 200, 120));
    glow.setColorAt(0.7, QColor(10, 20, 30, 200));
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(50, 36), 30, 30);
    p.fillRect(QRectF(47, 2, 3, 2), QColor(255, 255, 255, 3)); // a faint speck far from the rest
    return image;
}

QImage turned(const QImage& image, const QTransform& t, bool inHull)
{
    QImage surface(QSize(220, 200), QImage::Format_ARGB32_Premultiplied);
    surface.fill(QColor(40, 60, 50));
    QPainter p(&surface);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(t);
    if (inHull) {
        QPainterPath path;
        path.addPolygon(usedHull(image, 2));
        p.setClipPath(path);
    }
    p.drawImage(QPointF(), image);
    p.end();
    return surface;
}

TEST(ImageHull, DrawingInsideItLaysDownWhatTheWholeImageDoes)
{
    const QImage image = softDisc();
    const struct {
        const char* name;
        QTransform transform;
    } cases[] = {
        {"turned and grown", QTransform().translate(110, 100).rotate(-10).scale(2.2, 2.2).translate(-45, -35)},
        {"turned and shrunk", QTransform().translate(100, 90).rotate(33).scale(0.8, 0.8).translate(-45, -35)},
        {"at a fractional offset", QTransform().translate(20.37, 31.61).scale(1.5, 1.5)},
    };
    for (const auto& c : cases) {
        const auto d = tovik::test::imageDifference(turned(image, c.transform, true), turned(image, c.transform, false),
                                                    tovik::test::Channels::colourAndAlpha);
        // A span cut short by the clip starts its sample steps afresh, so a sample's weights may
        // round a step apart: a level here and there on a soft picture (more at a hard edge).
        EXPECT_LE(d.most, 1) << c.name << ": " << d.pixels << " pixels";
    }
}

TEST(ImageHull, HoldsEveryUsedPixelAndLeavesClearCornersOut)
{
    const QImage image = softDisc();
    const QPolygonF hull = usedHull(image, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                ASSERT_TRUE(hull.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill)) << x << "," << y;
            }
        }
    EXPECT_FALSE(hull.containsPoint(QPointF(1, 1), Qt::OddEvenFill));
    EXPECT_FALSE(hull.containsPoint(QPointF(88, 68), Qt::OddEvenFill));
}

TEST(ImageHull, ClearOrOpaqueImages)
{
    QImage clear(QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    EXPECT_TRUE(usedHull(clear, 1).isEmpty());
    EXPECT_TRUE(usedHull(QImage(), 1).isEmpty());
    QImage opaque(QSize(8, 6), QImage::Format_RGB32);
    opaque.fill(Qt::red);
    EXPECT_EQ(usedHull(opaque, 1).boundingRect(), QRectF(-1, -1, 10, 8));
}

} // namespace
