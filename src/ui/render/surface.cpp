#include "ui/render/surface.h"

#include <cmath>

Q_GUI_EXPORT int qt_defaultDpiX();
Q_GUI_EXPORT int qt_defaultDpiY();

namespace tovik::ui {

QImage makeSurface(const QSize& pixels)
{
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(std::lround(qt_defaultDpiX() / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(qt_defaultDpiY() / 0.0254)));
    image.fill(Qt::transparent);
    return image;
}

} // namespace tovik::ui
