#pragma once

#include "ui/draw/color.h"

// The monthly recap's posters and cards are artwork on night and teal grounds; these are
// their colours.
namespace tovik::WrappedPalette {

using ui::Color;

// The words of a poster, and the dimmer kinds beside them.
inline Color ink() { return Color::white(); }
inline Color header() { return Color::white(0.9); }
inline Color subtitle() { return Color::white(0.78); }
inline Color meaning() { return Color::white(0.75); }
inline Color closing() { return Color::white(0.72); }
inline Color more() { return Color::white(0.7); }
inline Color lead() { return Color::white(0.62); }
inline Color figure() { return Color::white(0.6); }
inline Color note() { return Color::white(0.55); }
inline Color label() { return Color::white(0.5); }
inline Color fineprint() { return Color::white(0.42); }

// Rules and tracks.
inline Color coverRule() { return Color::white(0.16); }
inline Color rule() { return Color::white(0.14); }
inline Color rowRule() { return Color::white(0.1); }
inline Color track() { return Color::white(0.1); }

// The shades laid over a poster's band, and the shade mixed into an ink picture's ground.
inline Color coverShade() { return Color::black(0.5); }
inline Color bandShade() { return Color::black(0.45); }
inline Color inkGroundShade() { return Color::black(); }

// A book spine when no leather is there.
inline Color spine() { return Color::rgb(39, 45, 47); }

// The recap card on its teal ground.
inline Color cardText() { return Color::white(); }
inline Color cardBody() { return Color::white(0.78); }
inline Color nudgeMark() { return Color::white(); }

} // namespace tovik::WrappedPalette
