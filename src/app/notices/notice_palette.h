#pragma once

#include "app/design/tone.h"

namespace tovik {

// The floating cards' own colours: black cards with a dark edge and a deep shadow, their
// close discs and grab strip, the quiet and dark labels, and the chips of the command note.
namespace NoticePalette {
using design::Tone;

inline constexpr Tone card{0x000000};
inline constexpr Tone cardEdge{0x222426};
inline constexpr Tone cardShadow{0x000000, 0.55};
inline constexpr Tone closeDisc{0x17191B};
inline constexpr Tone closeRing{0x2A2D30};
inline constexpr Tone grabStrip{0x3A3D40};
inline constexpr Tone quiet{0x8E979A};
inline constexpr Tone darkLabel{0x101213};
inline constexpr Tone secondaryButton{0x1E2124};
// The command note (edged as the pill is): its chips at rest and lit, and the draining countdown.
inline constexpr Tone chip{0xFFFFFF, 0.12};
inline constexpr Tone chipLit{0xFFFFFF, 0.22};
inline constexpr Tone countdown{0xFFFFFF, 0.35};
} // namespace NoticePalette

} // namespace tovik
