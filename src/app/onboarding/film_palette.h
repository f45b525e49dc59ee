#pragma once

#include "ui/draw/color.h"

#include <QString>

// The onboarding film's scenery: look-alikes of everyday programs, the setup panes'
// pictures and the sign-in gallery, in their own colours (artwork, not the product's roles).
namespace tovik::onboarding {

namespace TeamChat {
inline ui::Color sidebar() { return ui::Color::rgb(63, 14, 64); }
inline ui::Color ink() { return ui::Color::rgb(29, 28, 29); }
inline ui::Color muted() { return ui::Color::rgb(97, 96, 97); }
inline ui::Color writer() { return ui::Color::rgb(46, 182, 125); }
inline ui::Color colleague() { return ui::Color::rgb(232, 145, 45); }
inline ui::Color sidebarSelection() { return ui::Color::white(0.2); }
inline ui::Color sidebarIcon() { return ui::Color::white(0.75); }
inline ui::Color sidebarText() { return ui::Color::white(0.72); }
inline ui::Color sidebarBadge() { return ui::Color::white(0.8); }
inline ui::Color workspaceRing() { return ui::Color::white(0.55); }
inline ui::Color sidebarChosen() { return ui::Color::white(0.92); }
inline ui::Color sidebarGround() { return ui::Color::rgb(74, 21, 75); }
inline ui::Color toolbarRule() { return ui::Color::rgb(221, 221, 221); }
inline ui::Color toolbar() { return ui::Color::rgb(248, 248, 248); }
inline ui::Color send() { return ui::Color::rgb(0, 122, 90); }
inline ui::Color plusDisc() { return ui::Color::rgb(235, 235, 235); }
inline ui::Color composerEdge() { return ui::Color::rgb(187, 186, 187); }
inline ui::Color headerRule() { return ui::Color::rgb(226, 226, 226); }
inline ui::Color light() { return ui::Color::white(); }
} // namespace TeamChat

namespace MessagesApp {
inline ui::Color ink() { return ui::Color::rgb(29, 29, 31); }
inline ui::Color grey() { return ui::Color::rgb(134, 134, 139); }
inline ui::Color blue() { return ui::Color::rgb(10, 132, 255); }
inline ui::Color avatarTop() { return ui::Color::rgb(163, 163, 170); }
inline ui::Color avatarBottom() { return ui::Color::rgb(134, 134, 141); }
inline ui::Color theirBubble() { return ui::Color::rgb(233, 233, 235); }
inline ui::Color chip() { return ui::Color::black(0.06); }
inline ui::Color sidebar() { return ui::Color::rgb(238, 238, 240); }
inline ui::Color fieldEdge() { return ui::Color::rgb(209, 209, 214); }
inline ui::Color rule() { return ui::Color::rgb(229, 229, 229); }
inline ui::Color light() { return ui::Color::white(); }
} // namespace MessagesApp

namespace AiChat {
inline ui::Color ink() { return ui::Color::rgb(20, 20, 19); }
inline ui::Color grey() { return ui::Color::rgb(115, 114, 108); }
inline ui::Color edge() { return ui::Color::rgb(227, 225, 215); }
inline ui::Color plusDisc() { return ui::Color::rgb(237, 235, 227); }
inline ui::Color avatar() { return ui::Color::rgb(61, 57, 41); }
inline ui::Color sidebar() { return ui::Color::rgb(245, 244, 238); }
inline ui::Color send() { return ui::Color::rgb(198, 97, 63); }
inline ui::Color ground() { return ui::Color::rgb(250, 249, 245); }
inline ui::Color light() { return ui::Color::white(); }
} // namespace AiChat

namespace MailApp {
inline ui::Color ink() { return ui::Color::rgb(29, 29, 31); }
inline ui::Color grey() { return ui::Color::rgb(134, 134, 139); }
inline ui::Color rule() { return ui::Color::rgb(229, 229, 229); }
inline ui::Color send() { return ui::Color::rgb(10, 132, 255); }
inline ui::Color titleBar() { return ui::Color::rgb(246, 246, 246); }
inline ui::Color chipInk() { return ui::Color::rgb(11, 99, 206); }
inline ui::Color chipFill() { return ui::Color::rgb(229, 240, 255); }
inline ui::Color light() { return ui::Color::white(); }
} // namespace MailApp

namespace Messenger {
inline ui::Color ink() { return ui::Color::rgb(17, 27, 33); }
inline ui::Color secondary() { return ui::Color::rgb(102, 119, 129); }
inline ui::Color icon() { return ui::Color::rgb(84, 101, 111); }
inline ui::Color panel() { return ui::Color::rgb(240, 242, 245); }
inline ui::Color accent() { return ui::Color::rgb(37, 211, 102); }
inline ui::Color avatarMother() { return ui::Color::rgb(37, 161, 142); }
inline ui::Color avatarFriend() { return ui::Color::rgb(111, 123, 208); }
inline ui::Color avatarFamily() { return ui::Color::rgb(224, 164, 58); }
inline ui::Color avatarBrother() { return ui::Color::rgb(217, 102, 125); }
inline ui::Color chatsIcon() { return ui::Color::rgb(29, 170, 97); }
inline ui::Color chatsIconDisc() { return ui::Color::rgb(217, 253, 211); }
inline ui::Color wallpaper() { return ui::Color::rgb(239, 234, 226); }
inline ui::Color divider() { return ui::Color::rgb(233, 237, 239); }
inline ui::Color light() { return ui::Color::white(); }
} // namespace Messenger

namespace Demo {
inline ui::Color pillGround() { return ui::Color::rgb(6, 10, 9); }
inline ui::Color pillEdge() { return ui::Color::white(0.22); }
inline ui::Color sparkle() { return ui::Color::rgb(69, 240, 188); }
inline ui::Color restingPill() { return ui::Color::black(); }
inline ui::Color pillShadow() { return ui::Color::black(0.35); }
inline ui::Color noteCaption() { return ui::Color::rgb(154, 162, 165); }
inline ui::Color noteAction() { return ui::Color::rgb(14, 16, 17); }
inline ui::Color noteButtonEdge() { return ui::Color::white(0.18); }
inline ui::Color note() { return ui::Color::rgb(26, 29, 31); }
inline ui::Color noteShadow() { return ui::Color::black(0.42); }
inline ui::Color messagesIcon() { return ui::Color::rgb(52, 199, 89); }
inline ui::Color mailIcon() { return ui::Color::rgb(38, 132, 255); }
inline ui::Color teamChatIcon() { return ui::Color::rgb(74, 21, 75); }
inline ui::Color teamChatGlyph() { return ui::Color::rgb(236, 178, 46); }
inline ui::Color messengerIcon() { return ui::Color::rgb(37, 211, 102); }
inline ui::Color aiChatIcon() { return ui::Color::rgb(217, 119, 87); }
inline ui::Color notesIcon() { return ui::Color::rgb(255, 214, 10); }
inline ui::Color notesGlyph() { return ui::Color::rgb(60, 50, 20); }
inline ui::Color calendarGlyph() { return ui::Color::rgb(230, 60, 50); }
inline ui::Color unknownIcon() { return ui::Color::rgb(90, 90, 90); }
inline ui::Color light() { return ui::Color::white(); }
} // namespace Demo

namespace SettingsGuide {
inline ui::Color ink() { return ui::Color::rgb(29, 29, 31); }
inline ui::Color secondary() { return ui::Color::rgb(110, 110, 115); }
inline ui::Color controls() { return ui::Color::rgb(60, 60, 67); }
inline ui::Color accent() { return ui::Color::rgb(53, 132, 228); }
inline ui::Color chosen() { return ui::Color::black(0.08); }
inline ui::Color iconTile() { return ui::Color::black(0.05); }
inline ui::Color sidebar() { return ui::Color::rgb(235, 235, 237); }
inline ui::Color rule() { return ui::Color::black(0.07); }
inline ui::Color switchTrack() { return ui::Color::rgb(210, 210, 214); }
inline ui::Color knobShadow() { return ui::Color::black(0.3); }
inline ui::Color listEdge() { return ui::Color::black(0.06); }
inline ui::Color disabledButton() { return ui::Color::rgb(181, 181, 185); }
inline ui::Color ground() { return ui::Color::rgb(250, 250, 251); }
inline ui::Color windowEdge() { return ui::Color::black(0.25); }
inline ui::Color light() { return ui::Color::white(); }
inline ui::Color hint() { return ui::Color::rgb(138, 138, 142); }
inline ui::Color button() { return ui::Color::black(0.065); }
inline ui::Color folderTop() { return ui::Color::rgb(247, 201, 72); }
inline ui::Color folderBottom() { return ui::Color::rgb(217, 154, 30); }
inline ui::Color pickerShadow() { return ui::Color::black(0.4); }
inline ui::Color pickerEdge() { return ui::Color::black(0.08); }
inline ui::Color pointerEdge() { return ui::Color::black(0.1); }
inline ui::Color pointer() { return ui::Color::black(); }
inline ui::Color pointerShadow() { return ui::Color::black(0.3); }
} // namespace SettingsGuide

namespace Panes {
inline ui::Color iconGlow() { return ui::Color::black(0.55); }
inline ui::Color iconTop() { return ui::Color::rgb(35, 40, 43); }
inline ui::Color iconBottom() { return ui::Color::rgb(21, 24, 26); }
inline ui::Color dropShadow() { return ui::Color::black(0.6); }
inline ui::Color cardShadow() { return ui::Color::black(0.5); }
inline ui::Color room() { return ui::Color::rgb(42, 33, 27); }
inline ui::Color door() { return ui::Color::rgb(92, 70, 48, 0.55); }
inline ui::Color face() { return ui::Color::rgb(205, 160, 120, 0.9); }
inline ui::Color hair() { return ui::Color::rgb(70, 45, 32); }
inline ui::Color paper() { return ui::Color::rgb(222, 205, 170, 0.9); }
inline ui::Color lamp() { return ui::Color::rgb(255, 236, 206); }
} // namespace Panes

namespace Images {
inline ui::Color markShade() { return ui::Color::rgb(34, 201, 154); }
inline ui::Color tileTop() { return ui::Color::rgb(27, 32, 34); }
inline ui::Color tileBottom() { return ui::Color::rgb(14, 17, 18); }
inline ui::Color tileEdge() { return ui::Color::white(0.14); }
inline ui::Color missingIcon() { return ui::Color::rgb(128, 128, 128, 0.4); }
inline ui::Color warmShadeTop() { return ui::Color::rgb(22, 15, 11, 0.62); }
inline ui::Color warmShadeMiddle() { return ui::Color::rgb(22, 15, 11, 0.48); }
inline ui::Color warmShadeBottom() { return ui::Color::rgb(18, 13, 10, 0.74); }
} // namespace Images

namespace SignIn {
inline ui::Color placeholder() { return ui::Color::rgb(110, 119, 122); }
inline ui::Color field() { return ui::Color::rgb(27, 31, 33); }
inline ui::Color fieldEdge() { return ui::Color::white(0.16); }
inline ui::Color divider() { return ui::Color::white(0.08); }
} // namespace SignIn

namespace GalleryFilm {
inline ui::Color caption() { return ui::Color::rgb(40, 30, 24, 0.46); }
inline ui::Color captionEdge() { return ui::Color::white(0.12); }
inline ui::Color captionShadow() { return ui::Color::black(0.35); }
} // namespace GalleryFilm

} // namespace tovik::onboarding
