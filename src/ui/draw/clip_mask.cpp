#include "ui/draw/clip_mask.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tovik::ui {

namespace {

// Past this many bent pieces (lettering, a star) the grid of cells would cost more than
// the mask it saves: the whole layer is masked.
constexpr int kMostBentPieces = 48;

struct Extent {
    double from, to;
};

// The pixel lines that cut the layer into cells: the path's bounds taken in to whole
// pixels, and the span of every bent piece taken out to whole pixels, within them.
std::vector<int> cuts(double inFrom, double inTo, const std::vector<Extent>& bent, int size)
{
    const int first = std::clamp(int(std::ceil(inFrom - 1e-6)), 0, size);
    const int last = std::clamp(int(std::floor(inTo + 1e-6)), 0, size);
    std::vector<int> out{first, last};
    for (const Extent& e : bent) {
        out.push_back(std::clamp(int(std::floor(e.from + 1e-6)), first, last));
        out.push_back(std::clamp(int(std::ceil(e.to - 1e-6)), first, last));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace

QList<QRect> clipMaskRects(const QPainterPath& path, QSize pixels, QPointF topLeft, double scale)
{
    const QRect whole(QPoint(0, 0), pixels);
    if (whole.isEmpty())
        return {};
    const auto px = [&](double v, double origin) { return (v - origin) * scale; };
    // The extent of every element that is not an upright or level line, in layer pixels.
    std::vector<Extent> across, down;
    QPointF from;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            from = e;
            continue;
        }
        QPointF to = e;
        if (e.isLineTo()) {
            if (e.x == from.x() || e.y == from.y()) {
                from = e;
                continue;
            }
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPointF c2 = path.elementAt(i + 1);
            to = path.elementAt(i + 2);
            across.push_back({px(std::min({from.x(), e.x, c2.x(), to.x()}), topLeft.x()),
                              px(std::max({from.x(), e.x, c2.x(), to.x()}), topLeft.x())});
            down.push_back({px(std::min({from.y(), e.y, c2.y(), to.y()}), topLeft.y()),
                            px(std::max({from.y(), e.y, c2.y(), to.y()}), topLeft.y())});
            from = to;
            i += 2;
            continue;
        }
        across.push_back({px(std::min(from.x(), to.x()), topLeft.x()), px(std::max(from.x(), to.x()), topLeft.x())});
        down.push_back({px(std::min(from.y(), to.y()), topLeft.y()), px(std::max(from.y(), to.y()), topLeft.y())});
        from = to;
    }
    if (int(across.size()) > kMostBentPieces)
        return {whole};
    const QRectF bounds = path.boundingRect();
    const std::vector<int> xs = cuts(px(bounds.left(), topLeft.x()), px(bounds.right(), topLeft.x()), across, pixels.width());
    const std::vector<int> ys = cuts(px(bounds.top(), topLeft.y()), px(bounds.bottom(), topLeft.y()), down, pixels.height());
    QRegion masked(whole);
    // A cell the path holds whole keeps its pixels as they are (their cover is full); the
    // test is taken a hair inside, so that an edge running along the cell does not count.
    const double hair = 1e-3 / scale;
    for (size_t r = 0; r + 1 < ys.size(); ++r)
        for (size_t c = 0; c + 1 < xs.size(); ++c) {
            const QRect cell(QPoint(xs[c], ys[r]), QPoint(xs[c + 1] - 1, ys[r + 1] - 1));
            const QRectF inPoints(topLeft + QPointF(cell.topLeft()) / scale, QSizeF(cell.size()) / scale);
            if (path.contains(inPoints.adjusted(hair, hair, -hair, -hair)))
                masked -= cell;
        }
    return QList<QRect>(masked.begin(), masked.end());
}

namespace {

// The masks of the layers masked last, kept per thread (posters render off the main one): a
// clip drawn on every frame at the same place (a sliding picture's rounded frame) finds the
// rectangles and masks it made before instead of testing cells and filling paths again.
struct Masks {
    QPainterPath path;
    QSize pixels;
    QPointF topLeft;
    double scale = 0;
    QList<std::pair<QRect, QImage>> pieces;
};
constexpr size_t kKeptMasks = 8;
// A layer masked whole (lettering) would keep a mask as large as itself: those are not kept.
constexpr qsizetype kMostKeptBytes = qsizetype(1) << 20;

QList<std::pair<QRect, QImage>> masksFor(const QPainterPath& path, QSize pixels, QPointF topLeft, double scale)
{
    thread_local std::vector<Masks> kept;
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->pixels == pixels && it->topLeft == topLeft && it->scale == scale && it->path == path) {
            std::rotate(kept.begin(), it, it + 1);
            return kept.front().pieces;
        }
    Masks made{path, pixels, topLeft, scale, {}};
    qsizetype bytes = 0;
    for (const QRect& rect : clipMaskRects(path, pixels, topLeft, scale)) {
        QImage alpha(rect.size(), QImage::Format_ARGB32_Premultiplied);
        alpha.fill(Qt::transparent);
        QPainter mask(&alpha);
        mask.setRenderHint(QPainter::Antialiasing);
        mask.translate(-rect.topLeft());
        mask.scale(scale, scale);
        mask.translate(-topLeft);
        mask.fillPath(path, Qt::black);
        mask.end();
        made.pieces.append({rect, alpha});
        bytes += alpha.sizeInBytes();
    }
    if (bytes > kMostKeptBytes)
        return made.pieces;
    if (kept.size() == kKeptMasks)
        kept.pop_back();
    kept.insert(kept.begin(), std::move(made));
    return kept.front().pieces;
}

} // namespace

void maskLayerToPath(QImage& layer, QPointF topLeft, double scale, const QPainterPath& path)
{
    const QList<std::pair<QRect, QImage>> pieces = masksFor(path, layer.size(), topLeft, scale);
    if (pieces.isEmpty())
        return;
    QPainter apply(&layer);
    // Destination-in only acts where the source is drawn: each mask covers its whole rectangle.
    apply.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    for (const auto& [rect, alpha] : pieces)
        apply.drawImage(rect.topLeft(), alpha);
}

} // namespace tovik::ui
