#pragma once

#include <QRect>
#include <functional>

class QPainter;

namespace tovik::ui {

// Qt blends an image in one pass only under no clip or a rectangular one: calls `lay` once with
// `all` (device pixels) when the painter has no clip, else with each rectangle of its clip region
// that meets `all`, the clip set to that rectangle. The caller saves and restores the painter.
void byClipRectangle(QPainter& p, const QRect& all, const std::function<void(const QRect&)>& lay);

} // namespace tovik::ui
