#include "app/main_window/page_links.h"

#include "app/main_window/main_model.h"
#include "app/reveal/fold_content.h"
#include "app/reveal/profile_reveal_card.h"
#include "app/reveal/reveal_model.h"
#include "app/share/pace_card.h"

namespace tovik {

void linkPages(MainModel& model)
{
    MainPages& pages = model.pages();
    HomeLinks& home = pages.stage.links;
    home.foldContent = [](const HomeStage::Fold& fold, const MainModel& m) -> std::optional<FoldCardContent> {
        const std::optional<FoldContent> c = FoldContent::make(fold, m);
        if (!c)
            return std::nullopt;
        return FoldCardContent{c->kind, c->note, c->readyTitle, c->readySub, c->from, c->threshold};
    };
    home.revealCard = [&model](const HomeStage::Fold& fold, const FoldCardContent&, const RevealCardActions& actions) {
        const std::optional<FoldContent> c = FoldContent::make(fold, model);
        if (!c)
            return ui::EmptyView();
        // A render or the self-test pins the moment of the reveal through the scenario.
        return ProfileRevealCard(RevealCardSpec{*c, model.pages().stage.playing(), model.scenario().revealDrawTime, actions.onAgain,
                                                actions.onClose, actions.onShare, actions.onMore});
    };
    home.shareProfile = [](MainModel& m) { Reveal::shareProfile(m); };

    pages.insights.setShareHandler([&model](const InsightsShare& share) {
        Reveal::share(model, Reveal::posterOf(model, share.range), QStringLiteral("Tovik, Talks like.png"));
    });
    pages.insights.setPaceCard([](int wpm) { return PaceCard(wpm); });
}

} // namespace tovik
