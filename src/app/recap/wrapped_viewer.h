#pragma once

#include "app/recap/wrapped_model.h"
#include "ui/view/view.h"

#include <functional>

namespace tovik {

// The monthly recap, walked room by room: one poster between two arrows, the page dots,
// a caption, copy, save all and share, the last save's note and Done (Escape).
ui::View WrappedViewer(WrappedModel& model, std::function<void()> onClose);

} // namespace tovik
