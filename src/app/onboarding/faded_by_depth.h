#pragma once

#include "ui/view/view.h"

#include <QString>
#include <functional>

namespace tovik::onboarding {

// A still piece made of smaller pieces that a fade above it fades one by one (where pieces
// overlap, the one beneath shows through the one above), drawn faded from kept images instead:
// `layer(d)` is the same piece laid out alike with only its pieces of depth d shown (those
// with d pieces beneath them), and no two pieces of one depth overlap, so each depth laid down
// at the fade's opacity, bottom first, gives what the pieces faded one by one give. Unfaded,
// or where the painter does not stand on whole device pixels at the drawing scale, `content`
// (all depths) is drawn as it is. `key` names everything the layers draw from.
// TOVIK_FADED_LAYERS=0 in the environment draws the pieces always (to compare).
ui::View FadedByDepth(ui::View content, const QString& key, int depths, std::function<ui::View(int)> layer);

} // namespace tovik::onboarding
