#pragma once

#include "ui/view/node.h"

namespace tovik::ui {

// Trees that frames replaced, freed in the event loop's next turn: tearing down thousands of
// nodes takes a good part of a frame, and the frame is shown first. A frame that begins
// before that turn frees them itself, so they never pile up. Main thread only.
void retireTree(Placed tree);
void freeRetiredTrees();

} // namespace tovik::ui
