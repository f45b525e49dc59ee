#pragma once

#include <QImage>
#include <QRegion>
#include <functional>

namespace tovik::ui {

// Whether the desktop blends translucent windows with what lies below them. Without it the
// clear pixels of a window show black, so a floating surface is cut to what it draws. The
// application answers from its platform layer; until it does, the desktop composites.
void setDesktopComposites(std::function<bool()> probe);
bool desktopComposites();

// Where `image` (painted at `dpr` device pixels a point) is at least `minAlpha` of 255 opaque
// (half by default), in points: the card of a menu without the faint shadow around it.
QRegion drawnRegion(const QImage& image, double dpr, int minAlpha = 128);

} // namespace tovik::ui
