#include "app/reveal/kept_picture.h"

#include "ui/draw/canvas.h"
#include "ui/render/offscreen.h"
#include "ui/view/node.h"
#include "ui/view/runtime.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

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
    QPoint at;    // the image's corner in device pixels
    QRect inside; // the opaque pixels, on the device
    // Where the inside is one colour throughout, on the device: filled there rather than copied
    // (a fill writes the surface's rows without reading the image's).
    QRegion flat;
    QRgb flatColour = 0;
};

// The tiles of the image's `inside` (in its pixels) that are all one opaque colour, the one most
// of them are; an empty region without any.
std::pair<QRegion, QRgb> flatTiles(const QImage& image, const QRect& inside)
{
    constexpr int tile = 32;
    std::vector<std::pair<QRect, QRgb>> tiles;
    QHash<QRgb, int> counts;
    for (int top = inside.top(); top + tile - 1 <= inside.bottom(); top += tile)
        for (int left = inside.left(); left + tile - 1 <= inside.right(); left += tile) {
            const QRgb c = image.pixel(left, top);
            bool same = qAlpha(c) == 255;
            for (int y = top; y < top + tile && same; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = left; x < left + tile; ++x)
                    if (row[x] != c) {
                        same = false;
                        break;
                    }
            }
            if (same) {
                tiles.push_back({QRect(left, top, tile, tile), c});
                ++counts[c];
            }
        }
    if (tiles.empty())
        return {};
    QRgb most = tiles.front().second;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    QRegion flat;
    for (const auto& [r, c] : tiles)
        if (c == most)
            flat += r;
    return {flat, most};
}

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

Kept make(const View& picture, QSizeF size, double reach, double inset, double scale, QPointF origin, QSize surface,
          const Environment& env)
{
    // Only the part on the surface is kept: an image reaching past the surface's edges is
    // blended by the engine's thread pool, one lying inside it in one pass.
    const double margin = reach * scale + 1;
    const QRect bounds(QPoint(0, 0), surface);
    const QRect area = QRect(QPoint(int(std::floor(origin.x() - margin)), int(std::floor(origin.y() - margin))),
                             QPoint(int(std::ceil(origin.x() + size.width() * scale + margin)),
                                    int(std::ceil(origin.y() + size.height() * scale + margin))))
                           .intersected(bounds);
    QImage image(area.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The surface's own transform moved by whole pixels, the picture where it is drawn:
        // every edge falls between the pixels as it would there.
        QPainter ip(&image);
        ip.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        ip.translate(-area.left(), -area.top());
        ip.scale(scale, scale);
        DrawContext dc(ip, scale, pictureRuntime(), &image);
        dc.draw(layOut(picture, QRectF(origin / scale, size), env));
    }
    // The pixels wholly inside the opaque part (none without one: an inset below 0).
    QRect inside;
    if (inset >= 0)
        inside = QRect(QPoint(int(std::ceil(origin.x() + inset * scale)), int(std::ceil(origin.y() + inset * scale))),
                       QPoint(int(std::floor(origin.x() + (size.width() - inset) * scale)) - 1,
                              int(std::floor(origin.y() + (size.height() - inset) * scale)) - 1))
                     .intersected(area);
    auto [flat, colour] = flatTiles(image, inside.translated(-area.topLeft()));
    return Kept{size,           scale, origin, surface, env.colorScheme, std::move(image), area.topLeft(), inside,
                flat.translated(area.topLeft()), colour};
}

// Lays the kept image down: its opaque inside copied, the edges around it blended. Qt copies
// or blends an image row by row in one go only under no clip or a rectangular one, so under a
// region the image is laid down rectangle by rectangle.
void layDown(QPainter& p, const Kept& k)
{
    const QRect all(k.at, k.image.size());
    const QRect in = k.inside;
    const QRect edges[] = {QRect(QPoint(all.left(), all.top()), QPoint(all.right(), in.top() - 1)),
                           QRect(QPoint(all.left(), in.bottom() + 1), QPoint(all.right(), all.bottom())),
                           QRect(QPoint(all.left(), in.top()), QPoint(in.left() - 1, in.bottom())),
                           QRect(QPoint(in.right() + 1, in.top()), QPoint(all.right(), in.bottom()))};
    const auto draw = [&](const QRect& within) {
        if (in.isEmpty()) {
            const QRect part = all & within;
            if (!part.isEmpty())
                p.drawImage(part.topLeft(), k.image, part.translated(-k.at));
            return;
        }
        if (const QRect part = in & within; !part.isEmpty()) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            const QRegion flat = k.flat & part;
            if (flat.isEmpty()) {
                p.drawImage(part.topLeft(), k.image, part.translated(-k.at));
            } else {
                for (const QRect& r : flat)
                    p.fillRect(r, QColor::fromRgba(k.flatColour));
                for (const QRect& r : QRegion(part) - flat)
                    p.drawImage(r.topLeft(), k.image, r.translated(-k.at));
            }
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        for (const QRect& edge : edges)
            if (const QRect part = edge & within; !part.isEmpty())
                p.drawImage(part.topLeft(), k.image, part.translated(-k.at));
    };
    p.save();
    p.resetTransform();
    byClipRectangle(p, all, draw);
    p.restore();
}

} // namespace

void byClipRectangle(QPainter& p, const QRect& all, const std::function<void(const QRect&)>& lay)
{
    if (!p.hasClipping()) {
        lay(all);
        return;
    }
    const QRegion clip = p.clipRegion();
    for (const QRect& r : clip) {
        if (!r.intersects(all))
            continue;
        p.setClipRect(r);
        lay(r);
    }
}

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
    auto body = [key, reach, inset = opaqueInset.value_or(-1), picture = std::move(picture)](GraphicsContext& g, QSizeF size) {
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
        // An image of a whole card is large: a few keys at most (the seal's and the cards' of a
        // first profile and of an update) are kept at once.
        static QHash<QString, Kept> kept;
        if (!kept.contains(key) && kept.size() >= 8)
            kept.clear();
        Kept& k = kept[key];
        const auto near = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-7 && std::abs(a.y() - b.y()) < 1e-7; };
        if (k.image.isNull() || k.size != size || k.scale != scale || !near(k.origin, origin) || k.surface != surface ||
            k.scheme != env.colorScheme)
            k = make(picture(size), size, reach, inset, scale, origin, surface, env);
        layDown(p, k);
    };
    CanvasInputs inputs(std::tuple(key, reach, opaqueInset));
    // Laid down on whole pixels, a repaint of part of it gives the pixels a whole one does;
    // painted as it is elsewhere, it is under a transform, which the damage walk sees.
    const CanvasBounds bounds{.reach = reach + 1, .exactInPart = true};
    if (opaqueInset)
        return OpaqueCanvas(std::move(inputs), *opaqueInset, bounds, std::move(body));
    return Canvas(std::move(inputs), bounds, std::move(body));
}

} // namespace tovik
