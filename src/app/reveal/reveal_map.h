#pragma once

#include "core/insights/talker_profile.h"
#include "ui/draw/canvas.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <utility>

// One state of the talker map as the reveal card and the share poster draw it: which parts
// are shown and how far, where the dot is and where it came from. Every value is a share
// 0...1 unless said otherwise; points are map coordinates 0...1 with y growing upward.
namespace tovik::RevealMap {

struct Frame {
    double plate = 0;
    double axes = 0;
    double ends = 0;
    double ticks = 0;
    double quads = 0;
    double lit = 0;
    double dotAlpha = 0;
    double dotScale = 0; // a factor
    std::optional<QPointF> dot;
    double halo = 0;
    double measure = 0;
    std::optional<std::pair<double, double>> readings;
    std::optional<QPointF> from;
    double trail = 0;
    double fromAlpha = 0;
    std::optional<QString> fromLabel;
    std::optional<QPointF> to;
    double glow = 0;
    std::optional<double> ripple;
    double wash = 0;
    bool operator==(const Frame&) const = default;
};

// The map's colours on one surface.
struct Style {
    ui::Color plate;
    ui::Color line;
    ui::Color head;
    ui::Color cap;
    ui::Color dim;
    ui::Color on;
    ui::Color dot;
    double halo = 0.22;
    std::optional<ui::Color> was;
    bool boldNames = true;

    static const Style& card();
};

// The font size at which the quadrant names of a row fit the map's width.
double fitted(double base, QSizeF size);
// The map's rectangle inside a view of `size`.
QRectF plate(QSizeF size, double fs);
// Draws one frame of the map into the context: plate, axes, captions, quadrant names (the
// kind's lit), the earlier spot with its trail, and the dot with its halo and ripple.
void draw(const Frame& frame, std::optional<InsightsProfile::Kind> kind, const Style& style, ui::GraphicsContext& g,
          QSizeF size, double fs);

// The travelling dot's place at progress p (not clamped) on the bent path from `from` to `to`.
QPointF point(double p, QPointF from, QPointF to);

} // namespace tovik::RevealMap
