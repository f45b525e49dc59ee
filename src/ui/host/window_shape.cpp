#include "ui/host/window_shape.h"

#include <QVector>
#include <cmath>

namespace tovik::ui {

namespace {

std::function<bool()>& probe()
{
    static std::function<bool()> composites;
    return composites;
}

} // namespace

void setDesktopComposites(std::function<bool()> composites)
{
    probe() = std::move(composites);
}

bool desktopComposites()
{
    return !probe() || probe()();
}

QRegion drawnRegion(const QImage& image, double dpr, int minAlpha)
{
    if (image.isNull() || dpr <= 0)
        return {};
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = int(std::floor(argb.width() / dpr));
    const int height = int(std::floor(argb.height() / dpr));
    // One point high rows, left to right: the banded order a region is made from.
    QVector<QRect> rows;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(std::min(argb.height() - 1, int((y + 0.5) * dpr))));
        int start = -1;
        for (int x = 0; x <= width; ++x) {
            const bool drawn = x < width && qAlpha(line[std::min(argb.width() - 1, int((x + 0.5) * dpr))]) >= minAlpha;
            if (drawn && start < 0)
                start = x;
            if (!drawn && start >= 0) {
                rows.append(QRect(start, y, x - start, 1));
                start = -1;
            }
        }
    }
    QRegion region;
    region.setRects(rows.constData(), int(rows.size()));
    return region;
}

} // namespace tovik::ui
