#pragma once

#include "ui/view/view.h"

#include <QImage>
#include <functional>
#include <optional>

namespace tovik {

// One rendered poster: 1080 x 1350 pixels for a 540 x 675 point poster.
struct PosterBitmap {
    QImage image;
};

// Builds the poster of one room afresh. Renders run on worker threads, and a view value
// keeps layout caches, so every render builds its own view rather than sharing one.
using PosterBuild = std::function<ui::View()>;

// The poster in its still form at scale 2; none when the render gives no pixels.
std::optional<PosterBitmap> renderPoster(const ui::View& poster);

} // namespace tovik
