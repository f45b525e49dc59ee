#include "ui/draw/by_clip_rectangle.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QTransform>
#include <cmath>

namespace tovik::ui {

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

std::optional<QRegion> gridClip(QPainter& painter)
{
    painter.save();
    painter.setWorldTransform(QTransform());
    const QPainterPath path = painter.clipPath();
    const QRegion region = painter.clipRegion();
    painter.restore();
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    for (int k = 0; k < path.elementCount(); ++k) {
        const QPainterPath::Element e = path.elementAt(k);
        if ((!e.isMoveTo() && !e.isLineTo()) || !whole(e.x) || !whole(e.y))
            return std::nullopt;
        if (k > 0 && e.isLineTo()) {
            const QPainterPath::Element before = path.elementAt(k - 1);
            if (before.x != e.x && before.y != e.y)
                return std::nullopt; // a slanted side
        }
    }
    return region;
}

namespace {

// Whether the raster engine takes the pen to its cosmetic stroker: no wider than a device
// pixel (a width of 0 is one pixel) through a transform without shear.
bool strokedCosmetically(const QPainter& p, const QPen& pen)
{
    const QTransform& t = p.deviceTransform();
    if (t.type() > QTransform::TxScale && (t.m12() != 0 || t.m21() != 0))
        return false;
    const double scale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    return pen.isCosmetic() ? pen.widthF() <= 1 : pen.widthF() * scale <= 1 + 1e-9;
}

} // namespace

void strokeUnderRectangles(QPainter& p, const QPainterPath& path, const QPen& pen)
{
    // Only the raster engine has the cosmetic stroker; a recording painter keeps the stroke as is.
    if (!p.device() || !p.paintEngine() || p.paintEngine()->type() != QPaintEngine::Raster || !strokedCosmetically(p, pen)) {
        p.strokePath(path, pen);
        return;
    }
    std::optional<QRegion> rects;
    if (!p.hasClipping())
        rects = QRegion(0, 0, p.device()->width(), p.device()->height());
    else
        rects = gridClip(p);
    if (!rects) {
        p.strokePath(path, pen);
        return;
    }
    const QRect reach = p.deviceTransform().mapRect(path.controlPointRect()).toAlignedRect().adjusted(-2, -2, 2, 2);
    for (const QRect& r : *rects) {
        if (!r.intersects(reach))
            continue;
        p.save();
        const QTransform world = p.worldTransform();
        p.setWorldTransform(QTransform());
        p.setClipRect(r);
        p.setWorldTransform(world);
        p.strokePath(path, pen);
        p.restore();
    }
}

} // namespace tovik::ui
