#pragma once

#include "app/design/tone.h"

namespace tovik::components {

// The colours laid over a banner's art: the washed photo's ground and shade, the frosted
// glass of its chips and keycaps, and the text, icons and close disc that stand on it.
namespace OnArt {
using design::Tone;

inline constexpr Tone text{0xFFFFFF};
inline constexpr Tone line{0xFFFFFF, 0.84};
inline constexpr Tone textRest{0xFFFFFF, 0.92};
inline constexpr Tone glassIcon{0xFFFFFF, 0.86};
// Quieter words and arrows.
inline constexpr Tone quiet{0xFFFFFF, 0.7};
// A suggestion chip at rest and lit.
inline constexpr Tone chip{0xFFFFFF, 0.16};
inline constexpr Tone chipLit{0xFFFFFF, 0.26};
inline constexpr Tone closeDisc{0xFFFFFF, 0.14};
inline constexpr Tone closeDiscLit{0xFFFFFF, 0.22};

// The dots that page a stage: the current one and the others.
inline constexpr Tone pageDotOn{0xFFFFFF, 0.92};
inline constexpr Tone pageDot{0xFFFFFF, 0.4};

// The glass: a haze, a tint whose opacity each piece sets, an edge and a rim lit from above.
inline constexpr Tone glassHaze{0xFFFFFF, 0.1};
inline constexpr Tone glassTint{0xFFFFFF, 0.14};
inline constexpr Tone glassEdge{0xFFFFFF, 0.26};
inline constexpr Tone glassRimTop{0xFFFFFF, 0.24};
inline constexpr Tone glassRimEnd{0xFFFFFF, 0};
inline constexpr Tone glassShadow{0x000000, 0.3};
// An app's tile where its icon is missing.
inline constexpr Tone iconStandIn{0xFFFFFF, 0.2};

// The photo's ground before it loads, the shade over it and the banner's edge.
inline constexpr Tone washGround{0x2A2019};
inline constexpr Tone washShade{0x100C0A};
inline constexpr Tone washEdge{0xFFFFFF, 0.07};
} // namespace OnArt

} // namespace tovik::components
