#pragma once

#include "platform/screens/panel_surface.h"

namespace tovik::platform {

// Panel surfaces that show nothing, for a compositor that gives every new window the keyboard
// (mutter): a pill or card mapped as a window there would take the dictation's keys and its
// paste. The panel keeps its state; only the desktop never sees it.
class WithheldPanelSurfaces final : public PanelSurfaces {
public:
    std::unique_ptr<PanelSurface> create(const QString& name) override;
};

} // namespace tovik::platform
