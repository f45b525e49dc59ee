#pragma once

#include <QColor>

#include "app/design/surface_tokens.h"
#include "app/design/tone.h"

namespace tovik {

// The pill's own colours: its black body and edge, the white ink of its words and glyphs,
// the faint chips and discs on it, the stop and error reds, and the mint of the spark.
namespace PillPalette {
using design::Tone;

// Drawn straight with QPainter.
inline constexpr QRgb body = qRgb(0, 0, 0);
inline constexpr QRgb edge = 0xFF000000u | design::SurfaceTokens::pillEdge.value;
inline constexpr QRgb spark = qRgb(69, 240, 188);
inline constexpr QRgb sparkDeep = qRgb(34, 201, 154);
inline constexpr QRgb commandEdge = qRgb(23, 100, 79);

inline constexpr Tone ink{0xFFFFFF};
inline constexpr Tone edgeLine{0xFFFFFF, 0.16};
inline constexpr Tone chip{0xFFFFFF, 0.16};
inline constexpr Tone disc{0xFFFFFF, 0.2};
// The quieter chips of the serious pill, and a note's chip under the pointer.
inline constexpr Tone quietChip{0xFFFFFF, 0.1};
inline constexpr Tone quietChipLit{0xFFFFFF, 0.16};
// sRGB (1.0, 0.27, 0.23), (1.0, 0.35, 0.32) and (1.0, 0.72, 0.70).
inline constexpr Tone stopRed{0xFF453B};
inline constexpr Tone errorEdge{0xFF5952, 0.55};
inline constexpr Tone errorText{0xFFB8B3};
} // namespace PillPalette

} // namespace tovik
