#include "app/onboarding/still_layer.h"

#include "ui/draw/canvas.h"
#include "ui/render/offscreen.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <cmath>
#include <tuple>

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

namespace {

// Whole pixel scales: a piece scaled while it fades keeps its image.
double pixelScale(GraphicsContext& g)
{
    const QTransform t = g.painter().deviceTransform();
    return std::max(std::ceil(std::hypot(t.m11(), t.m12()) - 1e-6), 1.0);
}

View still(const QString& key, EdgeInsets overhang, std::function<View()> make, bool opaque)
{
    auto body = [key, overhang, make = std::move(make)](GraphicsContext& g, QSizeF size) {
        if (size.isEmpty())
            return;
        const QImage image = picture(key, size, pixelScale(g), overhang, make, g.environment());
        g.drawImage(image, QRectF(-overhang.leading, -overhang.top, size.width() + overhang.leading + overhang.trailing,
                                  size.height() + overhang.top + overhang.bottom));
    };
    // The picture is the key's at every size: two frames with the same key draw the same.
    CanvasInputs inputs(std::tuple(key, overhang));
    return (opaque ? OpaqueCanvas(std::move(inputs), std::move(body)) : Canvas(std::move(inputs), std::move(body)))
        .allowsHitTesting(false)
        .accessibilityHidden(true);
}

} // namespace

View StillLayer(const QString& key, EdgeInsets overhang, std::function<View()> make)
{
    return still(key, overhang, std::move(make), false);
}

View OpaqueStillLayer(const QString& key, std::function<View()> make)
{
    return still(key, {}, std::move(make), true);
}

View StillSweep(const QString& underKey, std::function<View()> under, const QString& overKey, std::function<View()> over, QRectF part)
{
    auto body = [=](GraphicsContext& g, QSizeF size) {
        const QRectF frame(QPointF(0, 0), size);
        if (size.isEmpty())
            return;
        const double scale = pixelScale(g);
        g.drawImage(picture(underKey, size, scale, {}, under, g.environment()), frame);
        const QRectF shown = part.intersected(frame);
        if (shown.isEmpty())
            return;
        // An antialiased fill of the part with the other look as its texture, pixel for pixel:
        // its edges blend the two looks by how much of a pixel they cover, as a shape drawn
        // there would.
        const QImage top = picture(overKey, size, scale, {}, over, g.environment());
        QBrush brush(top);
        brush.setTransform(QTransform::fromScale(size.width() / top.width(), size.height() / top.height()));
        g.painter().fillRect(shown, brush);
    };
    return Canvas(CanvasInputs(std::tuple(underKey, overKey, part)), std::move(body)).allowsHitTesting(false).accessibilityHidden(true);
}

} // namespace tovik::onboarding
