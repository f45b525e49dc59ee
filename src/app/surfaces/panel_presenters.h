#pragma once

#include <memory>

namespace tovik {
namespace platform {
class PanelSurfaces;
}

// Has every floating panel shown from now on stand on a surface of `surfaces` rather than
// in a window of its own.
void presentPanelsOn(std::shared_ptr<platform::PanelSurfaces> surfaces);

} // namespace tovik
