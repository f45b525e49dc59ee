#pragma once

#include <QImage>
#include <QSize>

namespace tovik::ui {

// A transparent ARGB surface of the given pixel size whose resolution is the
// default one of text, so that a point is one logical pixel before scaling.
QImage makeSurface(const QSize& pixels);

} // namespace tovik::ui
