#include "app/design/duzazur_mark.h"

#include "app/design/duzazur_geometry.h"
#include "ui/view/lazy.h"
#include "ui/view/runtime.h"

namespace tovik::design {

using namespace tovik::ui;

QPainterPath DuzazurMark::path(const QRectF& rect) const
{
    QPainterPath p;
    if (parts != Parts::dot)
        p.addPath(DuzazurGeometry::arc(heavy, draw, swell));
    if (parts != Parts::arc)
        p.addPath(DuzazurGeometry::dot(heavy, dotScale));
    return DuzazurGeometry::transform(rect, heavy, tight).map(p);
}

Shape DuzazurMark::shape() const
{
    return Shape::path([mark = *this](const QRectF& rect) { return mark.path(rect); });
}

View DuzazurMark::fill(const Paint& paint) const
{
    return Lazy([target = *this, paint](const LayoutContext& ctx) {
        Runtime& rt = ctx.runtime();
        const QString key = ctx.identity();
        DuzazurMark shown = target;
        shown.draw = rt.animate(key + QStringLiteral("#draw"), target.draw, ctx.env().animation);
        shown.swell = rt.animate(key + QStringLiteral("#swell"), target.swell, ctx.env().animation);
        shown.dotScale = rt.animate(key + QStringLiteral("#dot"), target.dotScale, ctx.env().animation);
        return shown.shape().fill(paint);
    });
}

} // namespace tovik::design
