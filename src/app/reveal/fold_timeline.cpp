#include "app/reveal/fold_timeline.h"

#include <cmath>

namespace tovik::FoldTimeline {

double arrival()
{
    // The card's spring, sampled every 2 ms up to 3 s; counted in steps so that no
    // rounding of a running sum moves the answer.
    static const double seconds = [] {
        for (int i = 0; i <= 1500; ++i) {
            const double t = i * 0.002;
            const double travelled = 1 - std::exp(-5.3222 * t) * (std::cos(5.1298 * t) + 1.0375 * std::sin(5.1298 * t));
            if (travelled >= 0.97)
                return t;
        }
        return 3.0;
    }();
    return seconds;
}

} // namespace tovik::FoldTimeline
