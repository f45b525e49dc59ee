#pragma once

#include "ui/view/view.h"

namespace tovik::ui {

// Content that stays still while something next to it moves (a card under a sliding
// picture): laid out, hit and read like the content itself, but once it has drawn the
// same on two frames running it is drawn into an image, and every later frame that it
// draws the same (compared node by node, as a partial repaint compares) draws that image
// instead. A frame on which it changes draws it directly again. Only where the painter
// lands on whole device pixels at the drawing scale, at full opacity and over, outside
// a scroll view; elsewhere, or with its fast path off (render/fast_paths.h), it is always drawn directly.
View DrawnOnce(const View& content);

} // namespace tovik::ui
