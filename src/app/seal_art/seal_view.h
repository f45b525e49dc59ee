#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include "core/seals/badges.h"
#include "ui/draw/canvas.h"
#include "ui/view/view.h"

namespace tovik::seal_art {

// Paints one seal, earned or not yet, centred and scaled into the size; the caller's
// context keeps its transform, clip and filters.
void drawSeal(ui::GraphicsContext& context, const QString& id, bool earned, QSizeF size);
// The seal drawn once into an image of `pixels` at `scale` pixels a point, and kept.
QImage sealImage(const QString& id, bool earned, QSize pixels, double scale, const ui::Environment& env);

// One seal as a square of `size` points, one accessibility element with its label.
struct SealView {
    QString id;
    bool earned = false;
    double size = 64;
    QString label;

    // "Secret seal" for a secret seal not earned; else the title, with ", not yet" when
    // not earned.
    static SealView of(const BadgeState& state, double size);
    ui::View body() const;
};

// A text set letter by letter around a circle, starting at the top, clockwise; as many
// whole pieces as fit, the slack spread between the letters. Hidden from accessibility.
struct SealRing {
    QString text;
    ui::Color color;
    double radius = 92;
    double fontSize = 10;
    double tracking = 2.6;

    static inline const QString separator = QStringLiteral(" · ");
    ui::View body() const;
};

} // namespace tovik::seal_art
