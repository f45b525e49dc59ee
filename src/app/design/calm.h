#pragma once

#include "app/design/theme.h"
#include "app/design/typography.h"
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

// Hover and focus changes.
ui::Animation quick();
// Presentation changes: a modal, a toast, another screen.
ui::Animation present();

} // namespace Calm

namespace Fonts {
Font calmTitle();
Font calmBody();
Font calmBodyMedium();
Font calmBodyBold();
Font calmCaption();
Font calmCaptionMedium();
Font calmMono();
} // namespace Fonts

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
const std::vector<Color>& heat();
const std::vector<Color>& shares();
} // namespace InsightsLook

} // namespace tovik::design
