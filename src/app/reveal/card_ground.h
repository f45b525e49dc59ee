#pragma once

#include "ui/view/view.h"

#include <QString>
#include <QSizeF>
#include <functional>

namespace tovik {

// The reveal card's still ground (its shadow, its face and whatever lies on the face and never
// moves), drawn from one image of it kept per key, size, scale and place between the device's
// pixels. `picture` gives the view for a size; it may draw up to `reach` points past its frame
// and paints its frame opaque inside `opaqueInset` points of its edges. That opaque inside is
// copied onto the surface as it is, and only the edges around it are blended: a repaint of the
// card's middle costs a copy of its rows. Where the painter does more than scale by the render
// scale and move (a turned or fading ancestor), the picture is drawn as it is. Main thread only.
ui::View CardGround(QString key, double reach, double opaqueInset, std::function<ui::View(QSizeF)> picture);

} // namespace tovik
