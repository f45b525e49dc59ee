#pragma once

#include "ui/draw/canvas.h"

#include <QSizeF>
#include <functional>
#include <optional>
#include <vector>

// The voice glyph's motion: pure functions from a moment to a frame (the duzazur arch
// plus a row of beads, each one bar or dot), and the drawing of such a frame. The same
// time always gives the same frame, so a render can show any moment.
namespace tovik::PillMotion {

// One bar or dot: its centre relative to the canvas centre (y downward), its size.
struct Bead {
    double x = 0, y = 0, w = 0, h = 0;
    double alpha = 0;
    bool operator==(const Bead&) const = default;
};

// Eleven beads, 0 to 10 from the left (5 is the mark's dot and the middle bar); 22
// during a reduced-motion cross-fade, and one more after a reduced-motion fold.
struct Frame {
    double arcDraw = 0;
    double swell = 0;
    double arcAlpha = 0;
    double arcLift = 0;
    std::vector<Bead> beads;
    bool operator==(const Frame&) const = default;
};

// The mark's 45.5-unit box is drawn 15.5 pt tall.
inline constexpr double glyphScale = 15.5 / 45.5;
// The dot's centre below the canvas centre, and its diameter at full size.
inline constexpr double dotY = (61 - 47.75) * glyphScale;
inline constexpr double dotDiameter = 19 * glyphScale;
inline constexpr double barX(int i) { return 4.05 * i - 20.25; }

// Bar i's height in points at time t.
using Live = std::function<double(int, double)>;

// A bar height (2.5 ... 20 pt) for a level 0 ... 1, shaped by the bar's distance from the
// middle and, unless reduced, a slow wobble at absolute time `at`.
double liveHeight(int i, float level, double at, bool reduced);

Frame bars(double t, const Live& live);
Frame mark(double draw, double swell, double dotScale);

struct ArcBead {
    double x = 0, y = 0, w = 0, along = 0;
};
// Where bead i (other than 5) sits on the arch band, and how far along the arch.
ArcBead arcBead(int i, double swell);

// The mark draws itself in and turns into bars 0.4 s in, or as soon as voice is heard.
Frame intro(double t, std::optional<double> onset, bool reduced, const Live& live);
// The mark breathes until voice is heard, then its beads fly off the arch into bars.
Frame resting(double t, std::optional<double> onset, bool reduced, const Live& live);
// A frame folding into the breathing centre dot, `after` seconds after the release.
Frame fold(Frame frame, double after, bool reduced);

void draw(const Frame& frame, ui::GraphicsContext& gc, QSizeF size);

} // namespace tovik::PillMotion
