#pragma once

#include <cmath>
#include <numbers>

namespace tovik::PopMotion {

// The step response of a damped spring (damping ratio below 1): 0 up to t = 0, then an
// approach to 1 that overshoots before it settles. `response` is seconds per cycle.
inline double spring(double t, double response, double damping)
{
    if (t <= 0)
        return 0;
    const double w = 2 * std::numbers::pi / response;
    const double wd = w * std::sqrt(1 - damping * damping);
    return 1 - std::exp(-damping * w * t) * (std::cos(wd * t) + (damping * w / wd) * std::sin(wd * t));
}

} // namespace tovik::PopMotion
