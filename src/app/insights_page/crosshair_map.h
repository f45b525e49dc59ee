#pragma once

#include "core/insights/talker_profile.h"
#include "ui/draw/canvas.h"
#include "ui/draw/color.h"
#include "ui/text/font.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace tovik {

// The two-by-two talker map: "Says it short" to "Says it all" across, "Straight to it" to
// "Softens it" upwards, a quadrant per talker kind. One still picture (a Frame) is drawn
// into a canvas in a Style; the insights page animates it, and the reveal card, the share
// poster and the exhibition draw it with frames of their own.
namespace CrosshairMap {

struct Style {
    ui::Color plate;
    ui::Color line;
    ui::Color head;
    ui::Color cap;
    ui::Color dim;
    ui::Color on;
    ui::Color dot;
    double halo = 0.25;
    std::optional<ui::Color> was;
    ui::FontWeight nameWeight = ui::FontWeight::Bold;

    static Style onTeal();
    static Style page();
    static Style card();
};

struct Readings {
    double seconds = 0;
    double softeners = 0;
};

// Every fraction is 0...1 of a reveal; points are map units, 0...1 on both axes, y upward.
struct Frame {
    double plate = 1;
    double axes = 1;
    double ends = 1;
    double ticks = 1; // filled by other surfaces' frame builders; not drawn here
    double quads = 1;
    double lit = 1;
    double dotAlpha = 1;
    double dotScale = 1;
    std::optional<QPointF> dot;
    double halo = 1;
    double measure = 0; // not drawn here
    std::optional<Readings> readings; // not drawn here
    std::optional<QPointF> from;
    double trail = 1;
    double fromAlpha = 1;
    std::optional<QString> fromLabel;
    std::optional<QPointF> to;
    double glow = 0;
    std::optional<double> ripple;
    double wash = 0;
};

// The width of a text in the regular interface face at `fs`, rounded up.
double labelWidth(const QString& text, double fs);
// The plate inside a canvas: margins for the end labels, at least 40 by 40.
QRectF plate(const QSizeF& size, double fs);
// The largest size, not above fs, in half-point steps and never under 8, at which the
// quadrant names fit the plate.
double fitted(double fs, const QSizeF& size);
// The quadrant of a talker kind inside a plate.
QRectF quadrant(InsightsProfile::Kind kind, const QRectF& plate);
// A map point on screen inside a plate drawn at font size f.
QPointF screen(const QPointF& point, const QRectF& plate, double f);
void draw(const Frame& frame, std::optional<InsightsProfile::Kind> kind, const Style& style, ui::GraphicsContext& ctx,
          const QSizeF& size, double fs);

} // namespace CrosshairMap

} // namespace tovik
