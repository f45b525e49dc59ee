#pragma once

#include <QDir>

namespace tovik::render {

// The insights steps of the moment renders: the "profile is ready" title dissolving into
// the talker-profile reveal, as 306 frames at 60 a second in "frames/loops-title"
// ("f0000.png"...) and the still "stills/loops-title.png", 1200 x 780 points at 1.5x.
// With `stillsOnly` the frame folder is made and left empty.
void renderProfileLoop(const QDir& folder, bool stillsOnly);

} // namespace tovik::render
