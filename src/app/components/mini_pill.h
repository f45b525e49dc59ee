#pragma once

#include <QString>
#include <array>
#include <optional>

#include "ui/view/view.h"

namespace tovik::components {

// A small black pill with seven level bars (the middle one a mint spark when asked)
// and an optional said text, redrawn at most 30 times a second; still at 0.7 of each
// bar's height under reduced motion and in renders.
struct MiniPill {
    bool spark = false;
    std::optional<QString> said;

    static constexpr std::array<double, 7> heights{8, 14, 20, 12, 18, 9, 15};
    static constexpr std::array<double, 7> periods{1.05, 0.92, 1.24, 0.86, 1.15, 0.98, 1.31};

    // The level of bar i at time t: a smooth step along the level curve.
    static double level(int i, double t);
    ui::View body() const;
};

} // namespace tovik::components
