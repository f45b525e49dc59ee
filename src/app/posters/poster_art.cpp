#include "app/posters/poster_art.h"

#include "app/reveal/fingerprint.h"
#include "app/seal_art/seal_view.h"
#include "ui/draw/canvas.h"

namespace tovik::PosterArt {

using namespace tovik::ui;

View print(const QList<PrintStroke>& strokes, double drawn)
{
    if (strokes.isEmpty() || !(drawn > 0))
        return EmptyView();
    return Fingerprint(strokes, FingerprintDrawing::Palette::night, drawn);
}

View seal(const Badge& badge, double size)
{
    return seal_art::SealView{.id = badge.id, .earned = true, .size = size, .label = badge.title}.body();
}

View talkerMap(const CrosshairMap::Frame& frame, std::optional<InsightsProfile::Kind> kind, const CrosshairMap::Style& style,
               double fontSize)
{
    return Canvas([frame, kind, style, fontSize](GraphicsContext& g, QSizeF size) {
               CrosshairMap::draw(frame, kind, style, g, size, fontSize);
           })
        .accessibilityHidden();
}

} // namespace tovik::PosterArt
