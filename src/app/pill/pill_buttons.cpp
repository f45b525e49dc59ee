#include "app/pill/pill_buttons.h"

#include "ui/draw/shape.h"
#include "ui/interact/controls.h"

#include <QPainterPath>
#include <QString>

namespace tovik {

using namespace ui;

View xmarkGlyph(double half, const Color& color)
{
    return Shape::path([half](const QRectF& r) {
               QPainterPath p;
               const QPointF c = r.center();
               p.moveTo(c + QPointF(-half, -half));
               p.lineTo(c + QPointF(half, half));
               p.moveTo(c + QPointF(half, -half));
               p.lineTo(c + QPointF(-half, half));
               return p;
           })
        .stroke(color, StrokeStyle{1.6, Qt::RoundCap, Qt::RoundJoin});
}

View pillRoundButton(std::function<void()> action, View face, const QString& label)
{
    return Button(std::move(action), std::move(face))
        .contentShape(Shape::circle())
        .help(label)
        .accessibilityLabel(label);
}

} // namespace tovik
