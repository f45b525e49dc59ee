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

} // namespace

View BakedShadow(double cornerRadius, double radius, const Color& color, double dx, double dy)
{
    return Canvas([=](GraphicsContext& g, QSizeF size) {
               // Whole pixel scales only: a view scaled or turned while it animates reuses the image.
               const QTransform t = g.painter().deviceTransform();
               const double scale = std::max(std::ceil(std::hypot(t.m11(), t.m12()) - 1e-6), 1.0);
               const QColor c = color.resolve(g.environment().colorScheme);
               const QImage image = baked(size, scale, cornerRadius, radius, c);
               const double margin = 2 * radius;
               g.drawImage(image, QRectF(dx - margin, dy - margin, size.width() + 2 * margin, size.height() + 2 * margin));
           })
        .allowsHitTesting(false)
        .accessibilityHidden(true);
}

} // namespace tovik
