#include "ui/render/surface.h"

#include <QPainter>
#include <QRegion>
#include <cmath>

Q_GUI_EXPORT int qt_defaultDpiX();
Q_GUI_EXPORT int qt_defaultDpiY();

namespace tovik::ui {

QImage makeUnclearedSurface(const QSize& pixels)
{
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(std::lround(qt_defaultDpiX() / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(qt_defaultDpiY() / 0.0254)));
    return image;
}

QImage makeSurface(const QSize& pixels)
{
    QImage image = makeUnclearedSurface(pixels);
    image.fill(Qt::transparent);
    return image;
}

QRect coveredPixels(const QRectF& points, double scale)
{
    if (points.isEmpty())
        return {};
    // Pixels whose edges the rectangle's reach by rounding error alone still count as inside.
    constexpr double slack = 1e-6;
    const int left = int(std::ceil(points.left() * scale - slack));
    const int top = int(std::ceil(points.top() * scale - slack));
    const int right = int(std::floor(points.right() * scale + slack));
    const int bottom = int(std::floor(points.bottom() * scale + slack));
    if (right <= left || bottom <= top)
        return {};
    return QRect(left, top, right - left, bottom - top);
}

void clearAround(QImage& target, const QRegion& area, const QRect& keep, const QColor& colour)
{
    const QRegion within = area & target.rect();
    if (within == QRegion(target.rect()) && !keep.intersects(target.rect())) {
        target.fill(colour);
        return;
    }
    QPainter p(&target);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : keep.isEmpty() ? within : within.subtracted(QRegion(keep)))
        p.fillRect(r, colour);
}

} // namespace tovik::ui
