#include "platform/wayland/withheld_panel_surfaces.h"

namespace tovik::platform {

namespace {

class WithheldPanelSurface final : public PanelSurface {
public:
    void present(const QRect&, const QImage&) override { m_shown = true; }
    void hide() override { m_shown = false; }
    bool isShown() const override { return m_shown; }
    void setInputRegion(const std::optional<QRegion>&) override {}

private:
    bool m_shown = false;
};

} // namespace

std::unique_ptr<PanelSurface> WithheldPanelSurfaces::create(const QString&)
{
    return std::make_unique<WithheldPanelSurface>();
}

} // namespace tovik::platform
