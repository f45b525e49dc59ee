#pragma once

#include "ui/draw/color.h"

// The share poster is artwork on its own night ground; these are its colours.
namespace tovik::SharePosterPalette {

using ui::Color;

inline Color ground() { return Color::hex(QStringLiteral("121416")); }

// Words on the ground.
inline Color header() { return Color::white(0.8); }
inline Color title() { return Color::white(); }
inline Color line() { return Color::white(0.72); }
inline Color factLabel() { return Color::white(0.55); }
inline Color factValue() { return Color::white(); }
inline Color footer() { return Color::white(0.5); }
inline Color brand() { return Color::white(); }

// The talker map's plate and its drawing.
inline Color plateTop() { return Color::white(0.04); }
inline Color plateBottom() { return Color::white(0.015); }
inline Color plateEdge() { return Color::white(0.09); }
inline Color plateSheen() { return Color::white(0.06); }
inline Color mapPlate() { return Color::white(0.09); }
inline Color mapLine() { return Color::white(0.34); }
inline Color mapHead() { return Color::white(0.5); }
inline Color mapCap() { return Color::white(0.62); }
inline Color mapDim() { return Color::white(0.55); }
inline Color mapOn() { return Color::white(); }

// The seal: a turned metal rim around a dark glass.
inline Color metalBase() { return Color::hex(QStringLiteral("7C868B")); }
inline Color metalShine() { return Color::hex(QStringLiteral("F4F7F8")); }
inline Color metalLight() { return Color::hex(QStringLiteral("A9B2B6")); }
inline Color metalDark() { return Color::hex(QStringLiteral("5E676B")); }
inline Color metalBright() { return Color::hex(QStringLiteral("DDE3E5")); }
inline Color metalMiddle() { return Color::hex(QStringLiteral("8A9398")); }
inline Color glassCentre() { return Color::hex(QStringLiteral("15332E")); }
inline Color glassEdge() { return Color::hex(QStringLiteral("0D1213")); }
inline Color sealShadow() { return Color::black(0.55); }
inline Color glassShade() { return Color::black(0.55); }
inline Color glassShadeEnd() { return Color::black(0); }
inline Color glassRim() { return Color::black(0.5); }

} // namespace tovik::SharePosterPalette
