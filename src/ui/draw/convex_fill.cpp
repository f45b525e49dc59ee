#include "ui/draw/convex_fill.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tovik::ui {

namespace {

// Fewer rows than this are blended on the calling thread anyway.
constexpr int kFewestBandRows = 96;
constexpr double kEpsilon = 1e-6;

struct Range {
    double from = 0;
    double to = 0;
};

// The longest straight vertical piece of the outline lying on the given x.
std::optional<Range> sideAt(const QPainterPath& path, double x)
{
    std::optional<Range> best;
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (!e.isLineTo())
            continue;
        const QPainterPath::Element& prev = path.elementAt(i - 1);
        if (std::abs(e.x - x) > kEpsilon || std::abs(prev.x - x) > kEpsilon)
            continue;
        const Range r{std::min(prev.y, e.y), std::max(prev.y, e.y)};
        if (!best || r.to - r.from > best->to - best->from)
            best = r;
    }
    return best;
}

bool integral(double v) { return std::abs(v - std::round(v)) < kEpsilon; }

// The device rectangle every pixel of which the shape covers whole, and over which a plain
// fill gives what the path gives: none when the shape has no such rows, or its sides fall
// inside pixels (their edge pixels would need the path's coverage).
std::optional<QRect> solidBand(const QPainter& p, const QPainterPath& path)
{
    const QTransform& t = p.transform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0)
        return std::nullopt;
    const std::optional<QRectF> band = straightBand(path);
    if (!band)
        return std::nullopt;
    const QPointF topLeft = t.map(band->topLeft());
    const QPointF bottomRight = t.map(band->bottomRight());
    if (!integral(topLeft.x()) || !integral(bottomRight.x()))
        return std::nullopt;
    const int top = int(std::ceil(topLeft.y() - kEpsilon));
    const int bottom = int(std::floor(bottomRight.y() + kEpsilon));
    const int x0 = int(std::lround(topLeft.x())), x1 = int(std::lround(bottomRight.x()));
    if (bottom - top < kFewestBandRows || x1 <= x0)
        return std::nullopt;
    return QRect(x0, top, x1 - x0, bottom - top);
}

bool opaqueSolid(const QPainter& p, const QBrush& brush)
{
    return brush.style() == Qt::SolidPattern && brush.color().alpha() == 255 && p.opacity() >= 1 &&
           p.compositionMode() == QPainter::CompositionMode_SourceOver && p.paintEngine() &&
           p.paintEngine()->type() == QPaintEngine::Raster;
}

// The part of a convex outline above (or below) a horizontal line that crosses only its
// straight vertical sides: lines are cut where they cross, curves lie wholly on one side and
// are kept as they are, so the rows kept rasterise as the whole outline's rows do.
QPainterPath cutAt(const QPainterPath& path, double y, bool above)
{
    // A curve ending on the straight piece's end meets the line at that end, give or take the
    // rounding of the scale back to points: it belongs to the part it lies in.
    const auto inside = [&](double v) { return above ? v <= y + kEpsilon : v >= y - kEpsilon; };
    QPainterPath piece;
    bool started = false;
    const auto to = [&](QPointF pt) {
        if (started)
            piece.lineTo(pt);
        else
            piece.moveTo(pt);
        started = true;
    };
    QPointF from(path.elementAt(0).x, path.elementAt(0).y);
    const int n = path.elementCount();
    for (int i = 1; i < n; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isCurveTo()) {
            const QPointF c1(e.x, e.y), c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            const QPointF end(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            if (inside(end.y())) {
                if (!started)
                    to(from);
                piece.cubicTo(c1, c2, end);
            }
            from = end;
            i += 2;
            continue;
        }
        const QPointF end(e.x, e.y);
        const bool a = inside(from.y()), b = inside(end.y());
        if (a && !started)
            to(from);
        if (a != b) {
            const double t = (y - from.y()) / (end.y() - from.y());
            to(QPointF(from.x() + t * (end.x() - from.x()), y));
        }
        if (b)
            to(end);
        from = end;
    }
    piece.closeSubpath();
    return piece;
}

// One outline made of a single closed figure of lines and cubics, as the convex shapes are.
bool singleFigure(const QPainterPath& path)
{
    for (int i = 1; i < path.elementCount(); ++i)
        if (path.elementAt(i).isMoveTo())
            return false;
    return path.elementCount() > 2;
}

} // namespace

std::optional<QRectF> straightBand(const QPainterPath& path)
{
    if (!singleFigure(path))
        return std::nullopt;
    const QRectF box = path.boundingRect();
    const std::optional<Range> left = sideAt(path, box.left());
    const std::optional<Range> right = sideAt(path, box.right());
    if (!left || !right)
        return std::nullopt;
    const double from = std::max(left->from, right->from), to = std::min(left->to, right->to);
    if (to <= from || box.width() <= 0)
        return std::nullopt;
    return QRectF(QPointF(box.left(), from), QPointF(box.right(), to));
}

void fillConvexPath(QPainter& p, const QPainterPath& path, const QBrush& brush)
{
    const std::optional<QRect> band = opaqueSolid(p, brush) ? solidBand(p, path) : std::nullopt;
    if (!band) {
        p.fillPath(path, brush);
        return;
    }
    // The rows above and below the band, each from its own part of the outline: clipping the
    // whole outline instead would rasterise every row of it twice more.
    const QTransform inverse = p.transform().inverted();
    p.fillPath(cutAt(path, inverse.map(QPointF(0, band->top())).y(), true), brush);
    p.fillPath(cutAt(path, inverse.map(QPointF(0, band->bottom() + 1)).y(), false), brush);
    p.save();
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(*band, brush.color());
    p.restore();
}

} // namespace tovik::ui
