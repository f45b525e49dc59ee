#pragma once

#include "app/design/tone.h"
#include "ui/draw/color.h"

namespace tovik::design::SurfaceTokens {

using ui::Color;

// The ground of a card that pops up over the desktop or a page.
inline Color popCard() { return Color::hex(QStringLiteral("#202326")); }
// The shadow under a poster shown in a sheet or viewer.
inline Color posterShadow() { return Color::black(0.25); }
// The dark edge of the pill, and of the notes and pictures drawn in its look.
inline constexpr Tone pillEdge{0x30302F};

} // namespace tovik::design::SurfaceTokens
