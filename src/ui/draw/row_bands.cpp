#include "ui/draw/row_bands.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>

namespace tovik::ui {

namespace {

// Below Qt's threshold for splitting a blend between threads.
constexpr int kRows = 32;

} // namespace

void drawImageInRowBands(QPainter& painter, const QRectF& target, const QImage& image)
{
    const QTransform t = painter.transform();
    const QRectF device = t.mapRect(target);
    const int top = int(std::floor(device.top()));
    const int bottom = int(std::ceil(device.bottom()));
    if (t.type() > QTransform::TxScale || bottom - top <= kRows || !painter.device() || painter.device()->devType() != QInternal::Image) {
        painter.drawImage(target, image);
        return;
    }
    // Bands span the device's whole width: only rows are cut, so every row starts where it
    // would have.
    const int left = std::min(0, int(std::floor(device.left()))) - 1;
    const int width = std::max(painter.device()->width(), int(std::ceil(device.right()))) - left + 1;
    for (int y = top; y < bottom; y += kRows) {
        painter.save();
        painter.resetTransform();
        painter.setClipRect(QRect(left, y, width, std::min(kRows, bottom - y)), Qt::IntersectClip);
        painter.setTransform(t);
        painter.drawImage(target, image);
        painter.restore();
    }
}

} // namespace tovik::ui
