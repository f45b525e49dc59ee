#pragma once

#include <QImage>
#include <QString>

#include "ui/view/view.h"

namespace tovik::ui {

enum class ContentMode : std::uint8_t { Stretch, Fit, Fill };

struct ImageOptions {
    bool resizable = true;               // false: the image's own size in points
    ContentMode mode = ContentMode::Stretch;
    UnitPoint focus = UnitPoint::center(); // the point kept in view when filling
    bool highQuality = true;
};

View ImageView(const QImage& image, ImageOptions options = {});
// An image file (PNG, JPEG, SVG), loaded once and kept; a missing file draws nothing.
View ImageFile(const QString& path, ImageOptions options = {});
QImage loadImage(const QString& path, const QSize& svgSize = {});

} // namespace tovik::ui
