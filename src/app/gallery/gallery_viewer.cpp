#include "app/gallery/gallery_viewer.h"

#include "app/components/modal_card.h"

namespace tovik {

ui::View GalleryViewer(const GalleryShow&, std::function<void()> onClose)
{
    components::PremiumModal card;
    card.title = QStringLiteral("Exhibition");
    card.width = 480;
    card.showsClose = false;
    card.primary = components::ModalAction{QStringLiteral("Close"), std::nullopt, true, false, std::move(onClose)};
    return card.body();
}

} // namespace tovik
