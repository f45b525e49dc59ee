#pragma once

#include "ui/view/environment.h"
#include "ui/view/view.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

namespace tovik {

// A picture that stays the same from frame to frame, drawn from an image of it made once.
// `picture` gives the view for a size (the frame this is put in); it may draw up to `reach`
// points past that frame (a shadow). Where the painter only scales by the render scale and
// moves, the picture is painted once for its key, size, scale and place between the device's
// pixels, onto a clear image lying on those pixels, and the image is laid down on later
// frames: over a clear surface the pixels are the ones the picture paints itself. Elsewhere
// (a turned or scaled ancestor, a fading one) the picture is painted as it is. A picture that
// paints its frame opaque inside `opaqueInset` points of its edges says so: nothing under it
// there is cleared first, and that inside is copied onto the surface as it is (filled where it
// is one colour throughout), only the edges around it blended (a repaint of a card's middle
// costs a copy of its rows). Main thread only.
ui::View KeptPicture(QString key, double reach, std::function<ui::View(QSizeF)> picture,
                     std::optional<double> opaqueInset = std::nullopt);

// The picture for `size` painted once onto a clear image at `scale` pixels per point, with
// `reach` points of room on every side: the image covers (-reach, -reach) to size + reach
// in the picture's points. Main thread only.
QImage paintedPicture(const ui::View& picture, QSizeF size, double reach, double scale, const ui::Environment& env);

// Qt blends an image in one pass only under no clip or a rectangular one: calls `lay` once with
// `all` (device pixels) when the painter has no clip, else with each rectangle of its clip region
// that meets `all`, the clip set to that rectangle. The caller saves and restores the painter.
void byClipRectangle(QPainter& p, const QRect& all, const std::function<void(const QRect&)>& lay);

} // namespace tovik
