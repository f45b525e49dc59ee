#pragma once

#include "ui/draw/color.h"

#include <QString>

// The practice lessons draw look-alikes of everyday programs (a team chat, mail, messages,
// notes) in those programs' own colours: artwork, not the product's roles.
namespace tovik::LessonPalette {

using ui::Color;

inline Color window() { return Color::white(); }
inline Color windowEdge() { return Color::black(0.06); }
inline Color windowShadow() { return Color::black(0.45); }
inline Color onAvatar() { return Color::white(); }
inline Color boxEdge() { return Color::black(0.22); }

// The team chat (the rest of its colours are the onboarding film's).
inline Color chatPrompt() { return Color::rgb(134, 134, 134); }
inline Color colleagueB() { return Color::hex(QStringLiteral("7C5CBF")); }

// Mail, messages and notes.
inline Color titleInk() { return Color::hex(QStringLiteral("1D1D1F")); }
inline Color titleBar() { return Color::hex(QStringLiteral("F6F6F6")); }
inline Color rule() { return Color::hex(QStringLiteral("E5E5E5")); }
inline Color fieldLabel() { return Color::hex(QStringLiteral("6E6E73")); }
inline Color subjectInk() { return Color::hex(QStringLiteral("1D1C1D")); }
inline Color hint() { return Color::hex(QStringLiteral("8E8E93")); }
inline Color bubble() { return Color::hex(QStringLiteral("E9E9EB")); }
inline Color messageFieldEdge() { return Color::hex(QStringLiteral("D1D1D6")); }

// The double-tap hint's key.
inline Color keyAccent() { return Color::rgb(18, 163, 122); }
inline Color keyFace() { return Color::white(); }
inline Color litKeyFace() { return Color::rgb(221, 249, 239); }
inline Color keyLabel() { return Color::rgb(110, 110, 115); }
inline Color litKeyLabel() { return Color::rgb(14, 127, 95); }
inline Color hintCaption() { return Color::rgb(29, 28, 29); }

// The practice box's text.
inline Color boxText() { return Color::rgb(29, 28, 29); }

// The first-run film and the keep-or-undo note on their dark grounds.
inline Color filmBubble() { return Color::rgb(46, 51, 54); }
inline Color filmShadow() { return Color::black(0.5); }
inline Color filmPill() { return Color::black(); }
inline Color filmPillEdge() { return Color::white(0.2); }
inline Color modalShadow() { return Color::black(0.6); }
inline Color noteGround() { return Color::black(); }
inline Color noteShadow() { return Color::black(0.4); }
inline Color noteCountdown() { return Color::white(0.35); }
inline Color noteUndo() { return Color::white(0.12); }
inline Color copyFace() { return Color::rgb(38, 42, 45); }
inline Color typingBar() { return Color::rgb(44, 49, 52); }
inline Color inlineKeyEdge() { return Color::white(0.16); }

} // namespace tovik::LessonPalette
