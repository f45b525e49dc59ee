#pragma once

#include <functional>

#include "ui/view/node.h"

namespace tovik::ui {

// The body `build` makes for the identity being laid out, built once per pass and kept
// in the runtime for the rest of it (for nodes that build their content lazily).
View passBody(const LayoutContext& ctx, const std::function<View(const LayoutContext&)>& build);

} // namespace tovik::ui
