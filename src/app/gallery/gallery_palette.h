#pragma once

#include "app/design/tone.h"

namespace tovik {

// The exhibition's colours: its dark walls and the pool of light on them, the white text at
// its levels, the framed pieces, rules and meters, the silver of the book room, and the
// viewer around the rooms.
namespace GalleryPalette {
using design::Tone;

inline constexpr Tone wallTop{0x1A1D1F};
inline constexpr Tone wallBottom{0x131517};
inline constexpr Tone pool{0xE2ECE9};

// The text, from the loudest to the quietest.
inline constexpr Tone ink{0xFFFFFF};
inline constexpr Tone spanTitle{0xFFFFFF, 0.78};
inline constexpr Tone body{0xFFFFFF, 0.75};
inline constexpr Tone lead{0xFFFFFF, 0.72};
inline constexpr Tone aside{0xFFFFFF, 0.7};
inline constexpr Tone caption{0xFFFFFF, 0.65};
inline constexpr Tone note{0xFFFFFF, 0.62};
inline constexpr Tone meterLabel{0xFFFFFF, 0.6};
inline constexpr Tone detail{0xFFFFFF, 0.55};
inline constexpr Tone label{0xFFFFFF, 0.5};
inline constexpr Tone faint{0xFFFFFF, 0.45};
inline constexpr Tone footnote{0xFFFFFF, 0.42};

// A framed piece: its glass, its edge and its shadow on the wall.
inline constexpr Tone frameFill{0xFFFFFF, 0.025};
inline constexpr Tone frameEdge{0xFFFFFF, 0.18};
inline constexpr Tone frameShadow{0x000000, 0.45};
// Rules, tracks, bars and meters.
inline constexpr Tone rule{0xFFFFFF, 0.14};
inline constexpr Tone rowRule{0xFFFFFF, 0.1};
inline constexpr Tone track{0xFFFFFF, 0.08};
inline constexpr Tone barOn{0xFFFFFF, 0.32};
inline constexpr Tone barOff{0xFFFFFF, 0.08};
inline constexpr Tone meter{0xFFFFFF, 0.5};
// The book room's silver.
inline constexpr Tone silverEdge{0x9AA4A9};
inline constexpr Tone silverBright{0xF4F7F8};
inline constexpr Tone silverDeep{0x7C868B};
// The talker map on the wall.
inline constexpr Tone mapPlate{0xFFFFFF, 0.09};
inline constexpr Tone mapLine{0xFFFFFF, 0.34};
inline constexpr Tone mapHead{0xFFFFFF, 0.5};
inline constexpr Tone mapCap{0xFFFFFF, 0.62};
inline constexpr Tone mapDim{0xFFFFFF, 0.55};
inline constexpr Tone mapWas{0xFFFFFF, 0.62};

// The viewer: its panel, the sheet's edge (the sheet is a pop-up card), the close disc, the
// buttons and tabs, and the dots that page the rooms.
inline constexpr Tone panel{0x16181A};
inline constexpr Tone sheetEdge{0xFFFFFF, 0.1};
inline constexpr Tone closeDisc{0xFFFFFF, 0.06};
inline constexpr Tone button{0xFFFFFF, 0.08};
inline constexpr Tone tabOn{0xFFFFFF, 0.08};
inline constexpr Tone tabOff{0xFFFFFF, 0};
inline constexpr Tone dotOn{0xFFFFFF, 0.9};
inline constexpr Tone dot{0xFFFFFF, 0.2};
} // namespace GalleryPalette

} // namespace tovik
