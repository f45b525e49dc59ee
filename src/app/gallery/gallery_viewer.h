#pragma once

#include "core/insights/exhibition.h"
#include "ui/view/view.h"

#include <functional>

namespace tovik {

// The exhibition of the user's words: for now a card naming it, whose close control
// calls onClose; its rooms come with the gallery.
ui::View GalleryViewer(const GalleryShow& show, std::function<void()> onClose);

} // namespace tovik
