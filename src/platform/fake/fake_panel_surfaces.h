#pragma once

#include "platform/screens/panel_surface.h"

#include <vector>

namespace tovik::platform {

// Panel surfaces that keep what they were given, for tests: the frames and images shown,
// the input region, and a pointer the test moves and presses by hand.
class FakePanelSurface final : public PanelSurface {
public:
    void present(const QRect& frame, const QImage& image) override
    {
        shown = true;
        this->frame = frame;
        this->image = image;
        ++presented;
    }
    void hide() override { shown = false; }
    bool isShown() const override { return shown; }
    void setInputRegion(const std::optional<QRegion>& region) override { input = region; }

    void pointer(PanelPointerEvent::Kind kind, QPointF at = {})
    {
        if (onPointer)
            onPointer({kind, at});
    }

    bool shown = false;
    QRect frame;
    QImage image;
    int presented = 0;
    std::optional<QRegion> input;
};

class FakePanelSurfaces final : public PanelSurfaces {
public:
    std::unique_ptr<PanelSurface> create(const QString& name) override
    {
        auto surface = std::make_unique<FakePanelSurface>();
        made.push_back({name, surface.get()});
        return surface;
    }
    struct Made {
        QString name;
        FakePanelSurface* surface;
    };
    std::vector<Made> made;
};

} // namespace tovik::platform
