#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace tovik::ui {

// Draws an image into a rectangle (painter coordinates) as QPainter::drawImage does, pixel
// for pixel, but a few device rows at a time when the painter is upright: Qt hands the
// blending of any image taller than that to its thread pool in segments, and where frames
// are drawn on one core the handover costs more than the blend (a large picture drawn on
// every frame of a slide). Each row is blended once, from where it always starts.
void drawImageInRowBands(QPainter& painter, const QRectF& target, const QImage& image);

} // namespace tovik::ui
