#pragma once

#include <QColor>

#include "app/design/tone.h"

namespace tovik {

// The reveal's artwork: the seal's silver rim, its glass and glint, the card's face and
// the plate of its map.
namespace RevealPalette {
using design::Tone;

// The halo round the seal: a pale silver that fades out.
inline constexpr Tone haloCentre{0xDCE4E8, 0.3};
inline constexpr Tone haloMiddle{0xDCE4E8, 0.08};
inline constexpr Tone haloEnd{0xDCE4E8, 0};
// The brushed silver of the rim, turning round it.
inline constexpr Tone metalDeep{0x7C868B};
inline constexpr Tone metalBright{0xF4F7F8};
inline constexpr Tone metalLight{0xA9B2B6};
inline constexpr Tone metalDark{0x5E676B};
inline constexpr Tone metalPale{0xDDE3E5};
inline constexpr Tone metalMiddle{0x8A9398};
// The glass: deep teal to near black, shaded from above, with a dark edge and a glint.
inline constexpr Tone glassCentre{0x15332E};
inline constexpr Tone glassEdge{0x0D1213};
inline constexpr Tone glassShade{0x000000, 0.6};
inline constexpr Tone glassShadeEnd{0x000000, 0};
inline constexpr Tone glassRing{0x000000, 0.5};
inline constexpr Tone glintEnd{0xFFFFFF, 0};
inline constexpr Tone glint{0xFFFFFF, 0.22};
// The numbers' rule and the progress bar's track.
inline constexpr Tone rule{0xFFFFFF, 0.08};
inline constexpr Tone barTrack{0xFFFFFF, 0.1};

// The card: its face, whose glow is drawn straight with QPainter (an opacity of 0.62 in
// eight bits), its outline, its shadow, and the map's plate.
inline constexpr QRgb faceGround = qRgb(31, 35, 38);
inline constexpr QRgb faceGlow = qRgba(14, 74, 68, 158);
inline constexpr QRgb faceGlowEnd = qRgba(14, 74, 68, 0);
inline constexpr Tone cardOutline{0xFFFFFF, 0.1};
inline constexpr Tone cardBack{0x000000};
inline constexpr Tone cardShadow{0x000000, 0.55};
inline constexpr Tone plateTop{0xFFFFFF, 0.035};
inline constexpr Tone plateBottom{0xFFFFFF, 0.015};
inline constexpr Tone plateEdge{0xFFFFFF, 0.08};
inline constexpr Tone plateLight{0xFFFFFF, 0.06};
// The window under the card, dimmed.
inline constexpr Tone dim{0x000000, 0.55};
} // namespace RevealPalette

} // namespace tovik
