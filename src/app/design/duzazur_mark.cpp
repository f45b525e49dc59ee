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
    // Its stroke, swell and dot follow their targets under the environment's animation.
    const DuzazurMark target = *this;
    return AnimatedValue(target.draw, [target, paint](double draw) {
        return AnimatedValue(target.swell, [target, paint, draw](double swell) {
            return AnimatedValue(target.dotScale, [target, paint, draw, swell](double dot) {
                DuzazurMark shown = target;
                shown.draw = draw;
                shown.swell = swell;
                shown.dotScale = dot;
                return shown.shape().fill(paint);
            });
        });
    });
}

} // namespace tovik::design
