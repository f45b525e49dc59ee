#include "app/reveal/kept_picture.h"

#include "ui/draw/canvas.h"
#include "ui/render/offscreen.h"
#include "ui/view/node.h"
#include "ui/view/runtime.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <tuple>

namespace tovik {

using namespace tovik::ui;

namespace {

struct Kept {
    QSizeF size;
    double scale = 0;
    QPointF origin; // the picture's origin in device pixels
    QSize surface;
    ColorScheme scheme = ColorScheme::Light;
    QImage image;
    QPoint at; // the image's corner in device pixels
};

// The pictures are views without state of their own; one runtime lays them all out.
Runtime& pictureRuntime()
{
    static Runtime runtime;
    return runtime;
}

Placed layOut(const View& view, const QRectF& rect, const Environment& env)
{
    return layoutRoot(view, rect, pictureRuntime(), env);
}

bool onPixels(const QPainter& p, double scale)
{
    const QTransform t = p.transform();
    return p.device() && p.device()->devType() == QInternal::Image && t.type() <= QTransform::TxScale &&
           std::abs(t.m11() - scale) < 1e-9 && std::abs(t.m22() - scale) < 1e-9 && p.opacity() >= 1.0 &&
           p.compositionMode() == QPainter::CompositionMode_SourceOver;
}

} // namespace

QImage paintedPicture(const View& picture, QSizeF size, double reach, double scale, const Environment& env)
{
    const QSizeF whole = size + QSizeF(2 * reach, 2 * reach);
    QImage image(QSize(int(std::ceil(whole.width() * scale)), int(std::ceil(whole.height() * scale))).expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter ip(&image);
    ip.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    ip.scale(scale, scale);
    ip.translate(reach, reach);
    DrawContext dc(ip, scale, pictureRuntime(), &image);
    dc.draw(layOut(picture, QRectF(QPointF(), size), env));
    return image;
}

View KeptPicture(QString key, double reach, std::function<View(QSizeF)> picture, std::optional<double> opaqueInset)
{
    auto body = [key, reach, picture = std::move(picture)](GraphicsContext& g, QSizeF size) {
        QPainter& p = g.painter();
        const double scale = g.pixelScale();
        const Environment& env = g.environment();
        if (!onPixels(p, scale)) {
            const Placed placed = layOut(picture(size), QRectF(QPointF(), size), env);
            DrawContext dc(p, scale, pictureRuntime());
            dc.draw(placed);
            return;
        }
        const QPointF origin(p.transform().dx(), p.transform().dy());
        const QSize surface(p.device()->width(), p.device()->height());
        static QHash<QString, Kept> kept;
        Kept& k = kept[key];
        const auto near = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-7 && std::abs(a.y() - b.y()) < 1e-7; };
        if (k.image.isNull() || k.size != size || k.scale != scale || !near(k.origin, origin) || k.surface != surface ||
            k.scheme != env.colorScheme) {
            // Only the part on the surface is kept: an image reaching past the surface's edges
            // is blended by the engine's thread pool, one lying inside it in one pass.
            const double margin = reach * scale + 1;
            const QRect area = QRect(QPoint(int(std::floor(origin.x() - margin)), int(std::floor(origin.y() - margin))),
                                     QPoint(int(std::ceil(origin.x() + size.width() * scale + margin)),
                                            int(std::ceil(origin.y() + size.height() * scale + margin))))
                                   .intersected(QRect(QPoint(), surface));
            QImage image(area.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                // The surface's own transform moved by whole pixels, the picture where it is
                // drawn: every edge falls between the pixels as it would there.
                QPainter ip(&image);
                ip.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
                ip.translate(-area.left(), -area.top());
                ip.scale(scale, scale);
                DrawContext dc(ip, scale, pictureRuntime(), &image);
                dc.draw(layOut(picture(size), QRectF(origin / scale, size), env));
            }
            k = Kept{size, scale, origin, surface, env.colorScheme, std::move(image), area.topLeft()};
        }
        p.save();
        p.resetTransform();
        p.drawImage(k.at, k.image);
        p.restore();
    };
    CanvasInputs inputs(std::tuple(key, reach));
    // Laid down on whole pixels, a repaint of part of it gives the pixels a whole one does;
    // painted as it is elsewhere, it is under a transform, which the damage walk sees.
    const CanvasBounds bounds{.reach = reach + 1, .exactInPart = true};
    if (opaqueInset)
        return OpaqueCanvas(std::move(inputs), *opaqueInset, bounds, std::move(body));
    return Canvas(std::move(inputs), bounds, std::move(body));
}

} // namespace tovik
