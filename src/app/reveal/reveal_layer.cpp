#include "app/reveal/reveal_layer.h"

#include "app/main_window/main_model.h"
#include "app/reveal/fold_content.h"
#include "app/reveal/profile_reveal_card.h"
#include "app/reveal/reveal_palette.h"
#include "app/reveal/reveal_model.h"
#include "app/share/share_sheet.h"
#include "ui/host/sheet.h"
#include "ui/interact/controls.h"
#include "ui/layout/preferences.h"

#include <algorithm>

namespace tovik {

using namespace tovik::ui;

namespace {

// Room kept around the card inside the window.
constexpr double kMargin = 40;

} // namespace

View RevealLayer(MainModel& model)
{
    const std::optional<HomeStage::Fold>& fold = model.pages().reveal.card();
    if (!fold)
        return EmptyView();
    const std::optional<FoldContent> content = FoldContent::make(*fold, model);
    if (!content)
        return EmptyView();
    const HomeStage::Fold shown = *fold;
    RevealCardSpec spec;
    spec.fold = *content;
    spec.playing = model.pages().stage.playing();
    spec.drawTime = model.scenario().revealDrawTime;
    spec.onAgain = [&model, shown] { Reveal::playAgain(model, shown); };
    spec.onClose = [&model] { model.pages().reveal.closeCard(); };
    spec.onShare = [&model] { Reveal::shareProfile(model); };
    spec.onMore = [&model, shown] { Reveal::more(model, shown); };
    // Over the dimmed window the card is all a keyboard or a screen reader reaches.
    const View card = ProfileRevealCard(spec).accessibilityAddTraits(Trait::Modal).id(fold->key());
    return GeometryReader([card](const GeometryProxy& proxy) {
               // The card keeps its own layout and is scaled as a whole into the window.
               const double scale = std::min({1.0, (proxy.size.width() - 2 * kMargin) / 1080.0,
                                              (proxy.size.height() - 2 * kMargin) / 800.0});
               return ZStack(Alignment::center(),
                             {
                                 ColorView(RevealPalette::dim),
                                 card.fixedSize().scaleEffect(std::max(scale, 0.3)),
                             });
           })
        .onExitCommand([&model] { model.pages().reveal.closeCard(); });
}

View withShareSheet(View root, MainModel& model)
{
    return sheet(root,
                 Binding<bool>{[&model] { return model.pages().reveal.share().has_value(); },
                               [&model](const bool& shown) {
                                   if (!shown)
                                       model.pages().reveal.closeShare();
                               }},
                 [&model] {
                     const std::optional<RevealModel::Share>& share = model.pages().reveal.share();
                     if (!share)
                         return EmptyView();
                     return ShareSheet({.image = share->image,
                                        .fileName = share->fileName,
                                        .onClose = [&model] { model.pages().reveal.closeShare(); },
                                        .clipboard = model.clipboard(),
                                        .chooseFile = {},
                                        .targets = ShareActions::desktopTargets()});
                 });
}

} // namespace tovik
