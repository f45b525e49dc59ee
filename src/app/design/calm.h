#pragma once

#include "app/design/theme.h"
#include "app/design/type_scale.h"
#include "ui/time/animation.h"

namespace tovik::design {

// The calm look of the main window, its modals and the settings window: fixed
// colours that are the same in both appearances, and two animations.
namespace Calm {

const Color& window();
const Color& sidebar();
const Color& raised();
const Color& raisedHover();
const Color& menu();
const Color& sideCard();
const Color& field();
const Color& well();
const Color& ink();
const Color& avatar();
const Color& text1();
const Color& text2();
const Color& text3();
const Color& icon();
const Color& mint();
const Color& mintBright();
const Color& mintText();
const Color& mintOnTeal();
const Color& onMint();
const Color& teal();
const Color& danger();

const Color& dim();
const Color& hairline();
const Color& cardEdge();
const Color& line();
const Color& modalEdge();
const Color& fieldEdge();
const Color& hover();
const Color& selected();
const Color& hoverSoft();
const Color& actionHover();
const Color& actionOpen();
const Color& secondary();
const Color& track();
const Color& trackStrong();
const Color& searchFill();
const Color& mintDisabled();
const Color& tealGlow();
const Color& dangerFill();
// What the pointer lights: a field's edge, a close disc at rest and lit, a list row, a
// tile at rest and its edge when chosen.
const Color& fieldEdgeHover();
const Color& closeDisc();
const Color& closeDiscHover();
const Color& rowHover();
const Color& tileRest();
const Color& tileChosenEdge();
// The shadows under a menu, pop-over or toast, and under a modal card.
const Color& menuShadow();
const Color& modalShadow();
// A file drop zone: its ground at rest and while a file is over it, and its dashed edge.
const Color& dropZone();
const Color& dropZoneLit();
const Color& dropZoneEdge();
// The ring of an unchosen select circle, and the tile standing in for a missing app icon.
const Color& checkRing();
const Color& iconStandIn();

// Hover and focus changes.
ui::Animation quick();
// Presentation changes: a modal, a toast, another screen.
ui::Animation present();

} // namespace Calm

// The fixed colours of the Insights page and its cards.
namespace InsightsLook {
const Color& segmentTrack();
const Color& segmentOn();
const Color& depthTrackOff();
const Color& bar();
const Color& tealBar();
const Color& tealCaption();
const Color& heatNone();
const Color& gridEmpty();
const Color& track();
const Color& gridLine();
const Color& tableRule();
const Color& rowRule();
const Color& whiteKey();
const Color& onTealSoft();
const Color& onTealSpecKey();
const Color& onTealCaption();
const Color& onTealTrack();
const Color& depthOnFill();
const Color& area();
const Color& iconTile();
const Color& barPeak();
const Color& blackKey();
// Text, icons and knobs on the teal cards, and the close disc there.
const Color& onTeal();
const Color& onTealDisc();
// A segment or depth button under the pointer.
const Color& segmentHover();
// The ghost button on teal: its fill and edge.
const Color& ghostFill();
const Color& ghostEdge();
// The cells of the hour grid, by share of the busiest hour (opacity set per cell).
const Color& heatCell();
// The spot map's cross, and the dashed baseline of the melody card.
const Color& mapCross();
const Color& baseline();
// The talker map on teal and on the page: its plate, lines, heads, caps, names and the dot before the reveal.
const Color& mapPlateOnTeal();
const Color& mapLineOnTeal();
const Color& mapHeadOnTeal();
const Color& mapCapOnTeal();
const Color& mapDimOnTeal();
const Color& mapPlate();
const Color& mapLine();
const Color& mapHead();
const Color& mapDotBefore();
const std::vector<Color>& heat();
const std::vector<Color>& shares();
} // namespace InsightsLook

} // namespace tovik::design
