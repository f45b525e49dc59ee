#pragma once

#include "ui/draw/color.h"

#include <QString>

// The shades of the onboarding screens' controls, sheets and shadows over the dark window,
// beside the window's own colours in `OB`.
namespace tovik::onboarding {

namespace ScreenShade {
inline ui::Color spinnerTrack() { return ui::Color::white(0.12); }
inline ui::Color spinner() { return ui::Color::white(0.5); }
inline ui::Color sheet() { return ui::Color::rgb(5, 6, 6); }
inline ui::Color sheetShadow() { return ui::Color::black(0.6); }
inline ui::Color scrim() { return ui::Color::rgb(6, 7, 8, 0.62); }
inline ui::Color tileFill() { return ui::Color::white(0.06); }
inline ui::Color pillEdge() { return ui::Color::white(0.12); }
inline ui::Color arrow() { return ui::Color::rgb(74, 81, 84); }
inline ui::Color meterOff() { return ui::Color::white(0.10); }
inline ui::Color rowFill() { return ui::Color::white(0.03); }
inline ui::Color panelShadow() { return ui::Color::black(0.45); }
inline ui::Color levelOff() { return ui::Color::white(0.06); }
inline ui::Color chipEdge() { return ui::Color::white(0.10); }
inline ui::Color chipFill() { return ui::Color::white(0.07); }
inline ui::Color keyEdge() { return ui::Color::white(0.06); }
inline ui::Color stepFill() { return ui::Color::white(0.02); }
inline ui::Color mintHover() { return ui::Color::rgb(91, 245, 200); }
inline ui::Color inlineKeyEdge() { return ui::Color::white(0.16); }
inline ui::Color keyCapEdge() { return ui::Color::white(0.18); }
inline ui::Color keyCapShadow() { return ui::Color::black(0.4); }
inline ui::Color closeLight() { return ui::Color::rgb(255, 95, 87); }
inline ui::Color minimizeLight() { return ui::Color::rgb(254, 188, 46); }
inline ui::Color zoomLight() { return ui::Color::rgb(40, 200, 64); }
inline ui::Color pillHover() { return ui::Color::white(0.09); }
inline ui::Color pill() { return ui::Color::white(0.06); }
inline ui::Color primaryHover() { return ui::Color::white(); }
inline ui::Color secondary() { return ui::Color::white(0.07); }
inline ui::Color secondaryHover() { return ui::Color::white(0.11); }
inline ui::Color ghostHover() { return ui::Color::white(0.05); }
inline ui::Color ghostEdge() { return ui::Color::white(0.12); }
inline ui::Color choiceHover() { return ui::Color::white(0.06); }
inline ui::Color choice() { return ui::Color::white(0.03); }
} // namespace ScreenShade

} // namespace tovik::onboarding
