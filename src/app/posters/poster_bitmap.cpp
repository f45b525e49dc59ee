#include "app/posters/poster_bitmap.h"

#include "ui/render/offscreen.h"

namespace tovik {

std::optional<PosterBitmap> renderPoster(const ui::View& poster)
{
    ui::RenderOptions options;
    options.scale = 2.0;
    // Posters draw their finished state; a still never moves.
    options.time = 10.0;
    QImage image = ui::renderImage(poster, options);
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    return PosterBitmap{std::move(image)};
}

} // namespace tovik
