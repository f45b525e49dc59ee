#include "ui/draw/image_hull.h"

#include <QImage>
#include <algorithm>
#include <vector>

namespace tovik::ui {

namespace {

double cross(const QPointF& o, const QPointF& a, const QPointF& b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// Andrew's monotone chain over points already sorted by x, then y.
QPolygonF hullOf(const std::vector<QPointF>& points)
{
    if (points.size() < 3)
        return QPolygonF(QList<QPointF>(points.begin(), points.end()));
    std::vector<QPointF> hull(2 * points.size());
    std::size_t k = 0;
    for (const QPointF& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return QPolygonF(QList<QPointF>(hull.begin(), hull.end()));
}

} // namespace

std::optional<std::pair<int, int>> inkedSpan(const QRgb* row, int width)
{
    int first = 0;
    while (first < width && qAlpha(row[first]) == 0)
        ++first;
    if (first == width)
        return std::nullopt;
    int last = width - 1;
    while (qAlpha(row[last]) == 0)
        --last;
    return std::pair(first, last);
}

QRect inkedRect(const QImage& image)
{
    QRect inked;
    for (int y = 0; y < image.height(); ++y)
        if (const auto span = inkedSpan(reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width()))
            inked |= QRect(QPoint(span->first, y), QPoint(span->second, y));
    return inked;
}

QPolygonF usedHull(const QImage& source, double margin)
{
    if (source.isNull())
        return {};
    if (!source.hasAlphaChannel()) // opaque: the whole rectangle
        return QPolygonF(QRectF(-margin, -margin, source.width() + 2 * margin, source.height() + 2 * margin));
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Each row's first and last used pixel gives the corners of their squares; the hull of
    // those corners holds every used pixel.
    std::vector<QPointF> corners;
    for (int y = 0; y < image.height(); ++y) {
        const auto span = inkedSpan(reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width());
        if (!span)
            continue;
        const auto [first, last] = *span;
        for (const double x : {first - margin, last + 1 + margin})
            for (const double yy : {y - margin, y + 1 + margin})
                corners.emplace_back(x, yy);
    }
    std::sort(corners.begin(), corners.end(),
              [](const QPointF& a, const QPointF& b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    return hullOf(corners);
}

} // namespace tovik::ui
