#pragma once

#include "ui/draw/paint.h"
#include "ui/draw/shape.h"
#include "ui/view/view.h"

#include <QPainterPath>
#include <QRectF>

namespace tovik::design {

// The product's mark, an arc over a dot, as a scalable shape of the mark's one geometry
// (DuzazurGeometry): how much of the arc is drawn, how thick it swells and how big the dot
// is are its animatable values; the weight, the parts and the fit switch at once.
struct DuzazurMark {
    enum class Parts { all, arc, dot };

    bool heavy = false;
    double draw = 1;     // 0 ... 1, from the left end over the crown
    double swell = 0;    // 0 ... 1
    double dotScale = 1; // the dot's radius as a factor
    Parts parts = Parts::all;
    bool tight = false;  // fit the drawn figure, not the whole design square

    // The outline of the parts, fitted into rect.
    QPainterPath path(const QRectF& rect) const;
    // The outline as a shape fitted to its frame.
    ui::Shape shape() const;
    // The mark filled with paint; a change of draw, swell or dot scale follows the
    // environment's animation.
    ui::View fill(const ui::Paint& paint) const;
};

} // namespace tovik::design
