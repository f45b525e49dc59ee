#pragma once

#include "app/gallery/gallery_model.h"
#include "ui/view/view.h"

#include <functional>

namespace tovik {

// The exhibition over the main window: the wall with the room on show, its arrows and
// dots, and beside it the title, the list of rooms and the actions. It walks through
// the rooms by itself until the user takes a step. onClose runs from its close button.
ui::View GalleryViewer(GalleryModel& model, std::function<void()> onClose);

} // namespace tovik
