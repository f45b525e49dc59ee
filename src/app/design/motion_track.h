#pragma once

#include <cmath>

// Motion as data: a track says when a change starts, when it ends and by which curve it
// goes; play() is the one function that turns a track and a moment into the share of the
// change done (0 before the start, 1 after the end). A property that falls plays the
// track backwards (1 - play). The pill's frames are built from such tracks, and so are
// the next motions (reveals, posters, celebrations): declare the tracks, play them.
//
//     const Track fadeOut = Track::over(goneAt + 0.05, 0.25, Curve::cubicInOut);
//     alpha *= 1 - play(fadeOut, t);
namespace tovik {

enum class Curve {
    linear,
    cubicInOut, // slow, fast, slow: 4x³ up to the middle, then its mirror
    cubicOut,   // fast then slow: 1 - (1 - x)³
    smoothstep, // x²(3 - 2x)
};

struct Track {
    double start = 0;
    double end = 0;
    Curve curve = Curve::linear;

    // From `start` for `seconds`.
    static constexpr Track over(double start, double seconds, Curve curve = Curve::linear)
    {
        return {start, start + seconds, curve};
    }
    // From `start` to `end`.
    static constexpr Track between(double start, double end, Curve curve = Curve::linear) { return {start, end, curve}; }
};

// The curve at x in [0, 1].
inline double ease(Curve curve, double x)
{
    switch (curve) {
    case Curve::linear:
        return x;
    case Curve::cubicInOut:
        return x < 0.5 ? 4 * x * x * x : 1 - (2 - 2 * x) * (2 - 2 * x) * (2 - 2 * x) / 2;
    case Curve::cubicOut:
        return 1 - std::pow(1 - x, 3);
    case Curve::smoothstep:
        return x * x * (3 - 2 * x);
    }
    return x;
}

// The share of the track done at t, through its curve; NaN counts as not started.
inline double play(const Track& track, double t)
{
    const double x = (t - track.start) / (track.end - track.start);
    return ease(track.curve, std::isnan(x) || x < 0 ? 0 : (x > 1 ? 1 : x));
}

} // namespace tovik
