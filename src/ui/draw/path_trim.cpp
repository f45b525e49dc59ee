#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "ui/draw/shape.h"

namespace tovik::ui {

QPainterPath trimPath(const QPainterPath& path, double from, double to)
{
    QPainterPath out;
    if (to <= from)
        return out;
    // Flatten at a finer scale than points, so that small rings stay round.
    constexpr double kFine = 8;
    const QList<QPolygonF> polys = path.toSubpathPolygons(QTransform::fromScale(kFine, kFine));
    double total = 0;
    for (const QPolygonF& poly : polys)
        for (qsizetype i = 1; i < poly.size(); ++i)
            total += QLineF(poly[i - 1], poly[i]).length();
    if (total <= 0)
        return out;
    const double a = from * total, b = to * total;
    double walked = 0;
    for (const QPolygonF& poly : polys) {
        bool drawing = false;
        for (qsizetype i = 1; i < poly.size(); ++i) {
            const QLineF seg(poly[i - 1], poly[i]);
            const double len = seg.length();
            const double s0 = walked, s1 = walked + len;
            walked = s1;
            if (s1 < a || s0 > b || len <= 0) {
                drawing = false;
                continue;
            }
            const QPointF p0 = seg.pointAt(std::clamp((a - s0) / len, 0.0, 1.0)) / kFine;
            const QPointF p1 = seg.pointAt(std::clamp((b - s0) / len, 0.0, 1.0)) / kFine;
            if (!drawing) {
                out.moveTo(p0);
                drawing = true;
            }
            out.lineTo(p1);
        }
    }
    return out;
}

} // namespace tovik::ui
