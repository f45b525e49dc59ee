#include "app/design/calm_mark.h"
#include "ui/draw/canvas.h"

#include <cmath>
#include <numbers>

namespace tovik::design {

ui::View CalmMark(const ui::Color& arch, const ui::Color& dot)
{
    return ui::Canvas([arch, dot](ui::GraphicsContext& gc, QSizeF size) {
               using std::numbers::pi;
               // The mark's design space: the arch around (50, 66), outer radius 41, inner
               // half-ellipse 33.5 x 27; the dot of radius 9.5 at (50, 61). Box 9...91 x 25...70.5.
               QPainterPath a;
               a.moveTo(9, 66);
               for (int k = 1; k <= 90; ++k)
                   a.lineTo(50 + 41 * std::cos(pi + pi * k / 90), 66 + 41 * std::sin(pi + pi * k / 90));
               a.lineTo(83.5, 66);
               for (int k = 1; k <= 90; ++k)
                   a.lineTo(50 + 33.5 * std::cos(2 * pi - pi * k / 90), 66 + 27 * std::sin(2 * pi - pi * k / 90));
               a.closeSubpath();
               QPainterPath d;
               d.addEllipse(QPointF(50, 61), 9.5, 9.5);
               const QRectF box(9, 25, 82, 45.5);
               const double k = std::min(size.width() / box.width(), size.height() / box.height());
               QTransform t;
               t.translate(size.width() / 2, size.height() / 2);
               t.scale(k, k);
               t.translate(-box.center().x(), -box.center().y());
               gc.fill(t.map(a), arch);
               gc.fill(t.map(d), dot);
           })
        .accessibilityHidden();
}

} // namespace tovik::design
