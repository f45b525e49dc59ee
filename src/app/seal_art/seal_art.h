#pragma once

#include <QPainterPath>
#include <QString>
#include <optional>
#include <vector>

#include "core/seals/badges.h"
#include "ui/draw/color.h"
#include "ui/draw/paint.h"

namespace tovik::seal_art {

// Every seal's fixed design, drawn in a 64 x 64 box: an outline shape, a material, and
// up to three motifs as path data (one stroked, two filled).
enum class Shape { coin, medal, stamp, hex, burst16, burst10 };
enum class Material { bronze, silver, gold, jade, porcelain, night, dawn, obsidian, plum };
enum class Ribbon { mint, teal, royal };

struct Spec {
    Shape shape = Shape::burst16;
    Material material = Material::obsidian;
    QString motif;
    double motifWidth = 0;
    std::optional<ui::Color> field;
    ui::Color fieldInk = ui::Color::white();
    std::optional<Ribbon> ribbon;
    QString motif2;
    std::optional<ui::Color> motif2Color;
    bool laurel = false;
    QString extra;
    std::optional<ui::Color> extraColor;
};

// The design of a seal; an unknown id gets an obsidian 16-point burst without motifs.
const Spec& spec(const QString& id);
QPainterPath outline(Shape shape);
QString scallop(int n, double r);
QString star(int n, double outer, double inner);
std::vector<ui::GradientStop> stops(Material material);
ui::Color glyph(Material material);
bool dark(Material material);
std::vector<ui::GradientStop> stops(Ribbon ribbon);

// The one-line caption, the streaks' second sentence, the rim text and Roman years.
QString line(const Badge& badge);
std::optional<QString> more(const Badge& badge);
QString ring(const BadgeState& state);
QString roman(int n);

} // namespace tovik::seal_art
