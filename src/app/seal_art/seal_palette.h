#pragma once

#include "app/design/tone.h"

namespace tovik::seal_art {

// The light and shade laid over a seal's metal: its rim, relief and sheen once earned, and
// the faint outline it shows while locked.
namespace SealShading {
using design::Tone;

inline constexpr Tone lockedInk{0xFFFFFF, 0.32};
inline constexpr Tone lockedRim{0xFFFFFF, 0.30};
inline constexpr Tone lockedBody{0xFFFFFF, 0.03};
inline constexpr Tone lockedTails{0xFFFFFF, 0.04};
inline constexpr Tone lockedField{0xFFFFFF, 0.02};
inline constexpr Tone lockedFieldLine{0xFFFFFF, 0.18};
inline constexpr Tone lockedRing{0xFFFFFF, 0.10};

inline constexpr Tone earnedRim{0x000000, 0.35};
inline constexpr Tone earnedRing{0x000000, 0.22};
inline constexpr Tone earnedFieldLine{0x000000, 0.25};
// The relief of the motif, deeper on a dark metal.
inline constexpr Tone relief{0x000000, 0.28};
inline constexpr Tone reliefOnDark{0x000000, 0.55};
// The drop under the seal and the shade down its ribbon's tails.
inline constexpr Tone drop{0x000000, 0.35};
inline constexpr Tone tailsShadeTop{0x000000, 0};
inline constexpr Tone tailsShadeBottom{0x000000, 0.28};
// The sheen from the upper left, and the lit and shaded edges inside the rim.
inline constexpr Tone sheen{0xFFFFFF, 0.45};
inline constexpr Tone sheenEnd{0xFFFFFF, 0};
inline constexpr Tone edgeLight{0xFFFFFF, 0.38};
inline constexpr Tone edgeLightOnDark{0xFFFFFF, 0.16};
inline constexpr Tone edgeShade{0x000000, 0.16};
inline constexpr Tone edgeShadeOnDark{0x000000, 0.35};
// The gloss over a stamp's field.
inline constexpr Tone fieldGlossTop{0xFFFFFF, 0.10};
inline constexpr Tone fieldGlossMiddle{0xFFFFFF, 0};
inline constexpr Tone fieldGlossBottom{0x000000, 0.12};
} // namespace SealShading

} // namespace tovik::seal_art
