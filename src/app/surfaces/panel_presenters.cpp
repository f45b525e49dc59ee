#include "app/surfaces/panel_presenters.h"

#include "platform/screens/panel_surface.h"
#include "ui/host/panel_presenter.h"

namespace tovik {

namespace {

class SurfacePresenter final : public ui::PanelPresenter {
public:
    explicit SurfacePresenter(std::unique_ptr<platform::PanelSurface> surface)
        : m_surface(std::move(surface))
    {
        m_surface->onPointer = [this](const platform::PanelPointerEvent& e) {
            using K = platform::PanelPointerEvent::Kind;
            static constexpr std::pair<K, Pointer> kinds[] = {{K::enter, Pointer::enter},
                                                              {K::motion, Pointer::motion},
                                                              {K::press, Pointer::press},
                                                              {K::release, Pointer::release},
                                                              {K::leave, Pointer::leave}};
            for (const auto& [from, to] : kinds)
                if (from == e.kind && onPointer)
                    onPointer(to, e.at);
        };
    }
    void present(const QRect& frame, const QImage& image) override { m_surface->present(frame, image); }
    void hide() override { m_surface->hide(); }
    void setInputRegion(const std::optional<QRegion>& region) override { m_surface->setInputRegion(region); }

private:
    std::unique_ptr<platform::PanelSurface> m_surface;
};

} // namespace

void presentPanelsOn(std::shared_ptr<platform::PanelSurfaces> surfaces)
{
    if (!surfaces) {
        ui::setPanelPresenters({});
        return;
    }
    ui::setPanelPresenters([surfaces](const QString& name) -> std::unique_ptr<ui::PanelPresenter> {
        auto surface = surfaces->create(name);
        if (!surface)
            return nullptr;
        return std::make_unique<SurfacePresenter>(std::move(surface));
    });
}

} // namespace tovik
