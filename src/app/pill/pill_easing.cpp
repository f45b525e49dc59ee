#include "app/pill/pill_easing.h"

namespace tovik {

double CubicBezier::operator()(double x) const
{
    if (!(x > 0))
        return 0;
    if (x >= 1)
        return 1;
    auto X = [&](double u) { return 3 * (1 - u) * (1 - u) * u * x1 + 3 * (1 - u) * u * u * x2 + u * u * u; };
    auto Y = [&](double u) { return 3 * (1 - u) * (1 - u) * u * y1 + 3 * (1 - u) * u * u * y2 + u * u * u; };
    double u = x;
    for (int i = 0; i < 8; ++i) {
        const double e = X(u) - x;
        if (std::abs(e) < 1e-7)
            return Y(u);
        const double d = 3 * (1 - u) * (1 - u) * x1 + 6 * (1 - u) * u * (x2 - x1) + 3 * u * u * (1 - x2);
        if (std::abs(d) <= 1e-7)
            break;
        u -= e / d;
    }
    // Newton stalled on a flat stretch: bisect from the start again.
    double lo = 0, hi = 1;
    u = x;
    for (int i = 0; i < 40; ++i) {
        const double xu = X(u);
        if (std::abs(xu - x) < 1e-7)
            return Y(u);
        if (xu < x)
            lo = u;
        else
            hi = u;
        u = (lo + hi) / 2;
    }
    return Y(u);
}

} // namespace tovik
