#pragma once

#include <optional>

namespace tovik::seal_art {

// The curves of the moment cards' motion: the same clock always gives the same frame.
namespace SealMotion {

// A cubic timing curve from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2),
// evaluated as y at x = p (p held in 0...1).
struct Bezier {
    double x1, y1, x2, y2;
    double operator()(double p) const;
};

// The whole card, `t` seconds after it was shown and `closing` seconds after its close began.
struct Note {
    double opacity = 1;
    double offset = 0; // points, down
    double scale = 1;
    double blur = 0;
};
Note note(double t, std::optional<double> closing, bool reduced);

// A coin-like object turning in: opacity, spin about the vertical axis (degrees), scale.
struct Coin {
    double opacity = 1;
    double spin = 0;
    double scale = 1;
};
Coin coin(double t, bool reduced);

// The soft halo behind every card object.
struct Halo {
    double opacity = 0;
    double scale = 0.7;
};
Halo halo(double t, bool reduced);

} // namespace SealMotion

} // namespace tovik::seal_art
