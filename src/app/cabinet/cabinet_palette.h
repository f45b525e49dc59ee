#pragma once

#include "app/design/tone.h"

namespace tovik {

// The cabinet's own colours: its timeline of moments, the seal's detail on teal, and the
// shelf of book spines (slate, teal and pencil).
namespace CabinetPalette {
using design::Tone;

// The timeline: the base line, the leaders up to each seal, the seals' shadow.
inline constexpr Tone baseline{0xFFFFFF, 0.1};
inline constexpr Tone leader{0xFFFFFF, 0.25};
inline constexpr Tone sealShadow{0x000000, 0.4};
// On teal: words, softer words, the captions and the bars' tracks.
inline constexpr Tone onTeal{0xFFFFFF};
inline constexpr Tone onTealSoft{0xFFFFFF, 0.85};
inline constexpr Tone onTealCaption{0xFFFFFF, 0.7};
inline constexpr Tone nextTrack{0xFFFFFF, 0.16};
inline constexpr Tone detailTrack{0xFFFFFF, 0.14};
inline constexpr Tone detailRule{0xFFFFFF, 0.14};
// The ring round the seal in its detail: mint once earned, faint before.
inline constexpr Tone ringEarned{0x7FEBC9, 0.85};
inline constexpr Tone ringLocked{0xFFFFFF, 0.35};
// A seal's name in the case while it is locked.
inline constexpr Tone lockedTitle{0x8A9295};
// The case's light along its top edge, and the mask that keeps it there.
inline constexpr Tone caseLight{0xFFFFFF, 0.04};
inline constexpr Tone caseLightMask{0xFFFFFF};

// The shelf: slate spines, a teal one for the current book, pencil ones not yet reached.
inline constexpr Tone slate{0x3A3F42};
inline constexpr Tone slateMiddle{0x444A4E};
inline constexpr Tone slateFoot{0x2F3336};
inline constexpr Tone slateEdge{0xFFFFFF, 0.12};
inline constexpr Tone tealMiddle{0x125A52};
inline constexpr Tone tealBand{0x1C7F6C};
inline constexpr Tone passedBand{0xFFFFFF, 0.18};
inline constexpr Tone currentTitle{0xFFFFFF};
inline constexpr Tone pencilTitle{0x7A8285};
inline constexpr Tone pencilEdge{0xFFFFFF, 0.18};
} // namespace CabinetPalette

} // namespace tovik
