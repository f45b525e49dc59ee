#pragma once

#include "platform/screens/panel_surface.h"

#include <memory>

namespace tovik::platform {

class WaylandConnection;

// Panel surfaces as layer-shell surfaces of our own on our compositor connection: above the
// windows, anchored at the panel's place, keyboard never given to them. They are drawn from
// the panel's images into shared-memory buffers, at the compositor's pace.
class LayerPanelSurfaces final : public PanelSurfaces {
public:
    explicit LayerPanelSurfaces(std::shared_ptr<WaylandConnection> connection);
    // Whether the compositor offers what they need (layer shell, shared memory).
    static bool offered(const WaylandConnection& connection);
    std::unique_ptr<PanelSurface> create(const QString& name) override;

private:
    std::shared_ptr<WaylandConnection> m_connection;
};

} // namespace tovik::platform
