#include "app/onboarding/still_layer.h"

#include "ui/draw/canvas.h"
#include "ui/render/offscreen.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <cmath>

namespace tovik::onboarding {

using namespace tovik::ui;

namespace {

// Enough for every still piece of the guide and the film; a window resized again and
// again starts over rather than growing without end.
constexpr qsizetype kMostImages = 128;

QMutex& lock()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, QImage>& cache()
{
    static QHash<QString, QImage> images;
    return images;
}

QImage picture(const QString& key, QSizeF size, double scale, const EdgeInsets& overhang, const std::function<View()>& make,
               const Environment& env)
{
    const QString name = QStringLiteral("%1|%2x%3@%4").arg(key).arg(size.width()).arg(size.height()).arg(scale);
    {
        const QMutexLocker held(&lock());
        if (const auto it = cache().constFind(name); it != cache().constEnd())
            return *it;
    }
    RenderOptions options;
    options.scale = scale;
    const double width = size.width() + overhang.leading + overhang.trailing;
    const double height = size.height() + overhang.top + overhang.bottom;
    options.size = ProposedSize{width, height};
    options.environment = env;
    const QImage image = renderImage(make().frame(size.width(), size.height()).padding(overhang).frame(width, height), options);
    const QMutexLocker held(&lock());
    if (cache().size() >= kMostImages)
        cache().clear();
    cache().insert(name, image);
    return image;
}

} // namespace

void releaseStillLayers()
{
    const QMutexLocker held(&lock());
    cache().clear();
}

EdgeInsets shadowReach(double radius, double dx, double dy)
{
    // The blur's Gaussian has a standard deviation of half the radius: three of them.
    const double blur = 1.5 * radius;
    const auto side = [blur](double move) { return std::max(0.0, std::ceil(blur + move)); };
    return {side(-dy), side(-dx), side(dy), side(dx)};
}

View StillLayer(const QString& key, EdgeInsets overhang, std::function<View()> make)
{
    return Canvas([key, overhang, make = std::move(make)](GraphicsContext& g, QSizeF size) {
               if (size.isEmpty())
                   return;
               // Whole pixel scales: a piece scaled while it fades keeps its image.
               const QTransform t = g.painter().deviceTransform();
               const double scale = std::max(std::ceil(std::hypot(t.m11(), t.m12()) - 1e-6), 1.0);
               const QImage image = picture(key, size, scale, overhang, make, g.environment());
               g.drawImage(image, QRectF(-overhang.leading, -overhang.top, size.width() + overhang.leading + overhang.trailing,
                                         size.height() + overhang.top + overhang.bottom));
           })
        .allowsHitTesting(false)
        .accessibilityHidden(true);
}

} // namespace tovik::onboarding
