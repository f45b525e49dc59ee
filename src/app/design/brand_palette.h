#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "app/design/theme.h"

namespace tovik::design {

// The four colours of the animated ink fill: the ground, two middle tones, the highlight.
struct InkPalette {
    Color c0, c1, c2, c3;
};

// One candidate set of brand colours; only `ink` feeds the theme.
struct BrandPalette {
    std::array<std::uint32_t, 4> ink{};
    std::array<std::uint32_t, 4> key{};
    std::array<std::uint32_t, 2> green{};
    std::array<std::uint32_t, 2> badge{};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> heat;
    bool operator==(const BrandPalette&) const = default;

    static const std::map<QString, BrandPalette>& candidates();
    // Replacement inks, named after a candidate followed by "-lum".
    static const std::map<QString, std::array<std::uint32_t, 4>>& luminous();
    // The palette a TOVIK_PALETTE value chooses (none: "mint-lum"); "gallery" when it names none.
    static BrandPalette choose(const std::optional<QString>& name);
    // The palette of this process, chosen once from TOVIK_PALETTE.
    static const BrandPalette& current();
};

namespace Theme {
const InkPalette& brandInk();
const Color& pillNight();
const std::vector<Color>& inkStops();
} // namespace Theme

} // namespace tovik::design
