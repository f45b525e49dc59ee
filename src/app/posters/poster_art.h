#pragma once

#include "core/insights/voice_print.h"
#include "core/seals/badges.h"
#include "ui/draw/color.h"
#include "ui/view/view.h"

#include <QPointF>
#include <optional>

namespace tovik {

// The talker map of a poster at one moment: how far each part is shown (0 hidden ... 1
// shown), where the dot stands (map coordinates 0...1, y upward) and where it came from.
struct PosterMapFrame {
    double plate = 1;
    double axes = 1;
    double ends = 1;
    double quads = 1;
    double lit = 1;
    double dotAlpha = 1;
    double dotScale = 1;
    std::optional<QPointF> dot;
    double halo = 1;
    std::optional<QPointF> from;
    double trail = 1;
    double fromAlpha = 1;
    std::optional<QString> fromLabel;
    std::optional<QPointF> to;
    double glow = 0;
    double wash = 0;
};

// The colours of one drawing of the talker map.
struct PosterMapStyle {
    ui::Color plate;
    ui::Color line;
    ui::Color head;
    ui::Color cap;
    ui::Color dim;
    ui::Color on;
    ui::Color dot;
    double halo = 0.22;
    std::optional<ui::Color> was;
};

// The pictures posters borrow from the pages around them: the voice print, a seal and
// the talker map. These are the posters' own plain drawings of them, kept in this one
// place so that the shared views can take their place.
namespace PosterArt {

// The voice print, `drawn` (0...1) of it shown, in a centred square.
ui::View print(const QList<PrintStroke>& strokes, double drawn);
// One earned seal at `size` points, labelled with its title.
ui::View seal(const Badge& badge, double size);
// The talker map for the kind's quadrant (none: no quadrant lit).
ui::View talkerMap(const PosterMapFrame& frame, std::optional<int> quadrant, const PosterMapStyle& style,
                   double fontSize);

} // namespace PosterArt

} // namespace tovik
