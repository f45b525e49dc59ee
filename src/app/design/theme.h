#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/draw/color.h"

namespace tovik::design {

using ui::Color;

// An sRGB colour from 0xRRGGBB and an opacity, the way the palettes write colours.
Color rgb(std::uint32_t value, double alpha = 1.0);
// A colour that takes the light pair in the light appearance and the dark pair in the dark one.
Color dynamicColor(std::uint32_t lightRgb, double lightAlpha, std::uint32_t darkRgb, double darkAlpha);

// The named palette of pages, posters and pop-ups. Most colours follow the window's
// appearance; the aliases are second names for the same colours.
namespace Theme {

const Color& main();
const Color& t1();
const Color& t3();
const Color& t4();
const Color& hair();
const Color& hair2();
const Color& fill2();
const Color& cardFill();
const Color& cardEdge();
const Color& btn();
const Color& btnEdge();
const Color& mint();
const Color& glow();
const Color& signalInk();
const Color& signalLine();
const std::vector<Color>& teal();
const Color& tealLabel();
const Color& danger();
inline const Color& paper() { return main(); }
const Color& track();
inline const Color& ink() { return t1(); }
inline const Color& muted() { return t3(); }
inline const Color& faint() { return t4(); }
const Color& soft();
const Color& night();
inline const Color& red() { return danger(); }
const std::vector<Color>& leather();
inline const Color& badgeFG() { return signalInk(); }

// A colour of two (RGB, alpha) pairs, light first.
inline Color pair(std::uint32_t lightRgb, double lightAlpha, std::uint32_t darkRgb, double darkAlpha)
{
    return dynamicColor(lightRgb, lightAlpha, darkRgb, darkAlpha);
}
// The translucent mint behind search matches.
const Color& searchMark();

} // namespace Theme

// The application's appearance choice.
enum class Appearance : std::uint8_t { Night, Day, System };

QString rawValue(Appearance appearance);
// Exactly "Night", "Day" or "System".
std::optional<Appearance> appearanceFromRaw(const QString& raw);
// TOVIK_APPEARANCE, lower-cased: "day" or "night"; anything else is none. Read afresh each time.
std::optional<Appearance> renderOverride();
std::optional<Appearance> renderOverrideFrom(const std::optional<QString>& variable);

} // namespace tovik::design
