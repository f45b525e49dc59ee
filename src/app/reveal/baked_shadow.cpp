#include "app/reveal/baked_shadow.h"

#include "ui/draw/blur.h"
#include "ui/draw/canvas.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <cmath>

namespace tovik {

using namespace tovik::ui;

namespace {

QImage baked(QSizeF size, double scale, double cornerRadius, double radius, const QColor& color)
{
    static QMutex lock;
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1x%2@%3/%4/%5/%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(scale)
                            .arg(cornerRadius)
                            .arg(radius)
                            .arg(color.rgba());
    const QMutexLocker held(&lock);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const double margin = 2 * radius;
    const QSize pixels(int(std::ceil((size.width() + 2 * margin) * scale)), int(std::ceil((size.height() + 2 * margin) * scale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const QRectF shape(margin, margin, size.width(), size.height());
        if (cornerRadius < 0)
            p.drawEllipse(shape);
        else
            p.drawRoundedRect(shape, cornerRadius, cornerRadius);
    }
    gaussianBlur(image, sigmaForRadius(radius) * scale);
    if (cache.size() > 32)
        cache.clear();
    cache.insert(key, image);
    return image;
}

// The pieces of a baked shadow to draw: the whole image, or the four bands around the
// part an opaque card hides, each with its place in the image's pixels.
struct Pieces {
    QList<std::pair<QImage, QRect>> bands;
};

Pieces pieces(const QImage& image, QSizeF size, double scale, double cornerRadius, double margin, double dx, double dy,
              bool underOpaque)
{
    static QMutex lock;
    static QHash<QString, Pieces> cache;
    const QRect whole = image.rect();
    if (!underOpaque || cornerRadius < 0)
        return {{{image, whole}}};
    // The card's rectangle inside the image, less its rounded corners, in whole pixels.
    const double c = cornerRadius;
    const int left = int(std::ceil((margin - dx + c) * scale));
    const int top = int(std::ceil((margin - dy + c) * scale));
    const int right = int(std::floor((margin - dx + size.width() - c) * scale));
    const int bottom = int(std::floor((margin - dy + size.height() - c) * scale));
    const QRect hidden = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(whole);
    if (hidden.isEmpty())
        return {{{image, whole}}};
    const QString key = QStringLiteral("%1|%2x%3|%4,%5,%6,%7")
                            .arg(image.cacheKey())
                            .arg(whole.width())
                            .arg(whole.height())
                            .arg(hidden.left())
                            .arg(hidden.top())
                            .arg(hidden.width())
                            .arg(hidden.height());
    const QMutexLocker held(&lock);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    Pieces out;
    const QRect bands[] = {
        QRect(0, 0, whole.width(), hidden.top()),
        QRect(0, hidden.bottom() + 1, whole.width(), whole.height() - hidden.bottom() - 1),
        QRect(0, hidden.top(), hidden.left(), hidden.height()),
        QRect(hidden.right() + 1, hidden.top(), whole.width() - hidden.right() - 1, hidden.height()),
    };
    for (const QRect& band : bands)
        if (!band.isEmpty())
            out.bands.append({image.copy(band), band});
    if (cache.size() > 32)
        cache.clear();
    cache.insert(key, out);
    return out;
}

} // namespace

View BakedShadow(double cornerRadius, double radius, const Color& color, double dx, double dy, bool underOpaque)
{
    return Canvas([=](GraphicsContext& g, QSizeF size) {
               // Whole pixel scales only: a view scaled or turned while it animates reuses the image.
               const QTransform t = g.painter().deviceTransform();
               const double scale = std::max(std::ceil(std::hypot(t.m11(), t.m12()) - 1e-6), 1.0);
               const QColor c = color.resolve(g.environment().colorScheme);
               const QImage image = baked(size, scale, cornerRadius, radius, c);
               const double margin = 2 * radius;
               const QPointF origin(dx - margin, dy - margin);
               for (const auto& [band, at] : pieces(image, size, scale, cornerRadius, margin, dx, dy, underOpaque).bands)
                   g.drawImage(band, QRectF(origin + QPointF(at.topLeft()) / scale, QSizeF(at.size()) / scale));
           })
        .allowsHitTesting(false)
        .accessibilityHidden(true);
}

} // namespace tovik
