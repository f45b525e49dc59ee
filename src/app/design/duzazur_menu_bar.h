#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>

// The status item's images: the mark (a thick arc over a dot) in its heavy weight, 18 × 18
// points, one colour. Idle shows the plain mark, listening a swollen arc, and processing eight
// frames of a faint arc over a dot that breathes by ±20 %.
namespace tovik::DuzazurMenuBar {

inline constexpr int pointSize = 18;

// How a frame is drawn (the mark is always drawn whole).
struct Look {
    double swell = 0;    // 0...1: how much the arc thickens
    double dotScale = 1; // the dot's radius as a factor of its usual one
    double arcAlpha = 1; // the arc's opacity; the dot is always opaque
    bool operator==(const Look&) const = default;
};

Look idleLook();
Look listeningLook();
QList<Look> processingLooks(); // eight frames

// One frame at the given scale (18 × scale pixels square) in the colour given.
QImage image(const Look& look, double scale, const QColor& color);
// A frame for the tray: drawn at 18 and 36 pixels in the glyph colour of the panel (light, with a
// thin dark edge so that it also stands out on a light panel).
QIcon icon(const Look& look);

} // namespace tovik::DuzazurMenuBar
