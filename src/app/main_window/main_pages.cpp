#include "app/main_window/main_pages.h"

#include "app/command_page/command_tricks.h"
#include "app/command_page/trick_demo.h"
#include "app/scenario/render_scenario.h"
#include "core/settings/tovik_settings.h"

namespace tovik {

namespace {

const CommandTrick* trickAt(int index)
{
    const QList<CommandTrick>& all = CommandTrick::all();
    return index >= 0 && index < all.size() ? &all[index] : nullptr;
}

// The Home stage's trick cards show the Command Mode page's tricks and their demos.
void linkTricks(HomeLinks& links)
{
    links.trick = [](int index) -> std::optional<StageTrick> {
        const CommandTrick* trick = trickAt(index);
        return trick ? std::optional(StageTrick{trick->title, trick->lineFormat}) : std::nullopt;
    };
    links.trickDemo = [](int index, std::optional<int> step) {
        const CommandTrick* trick = trickAt(index);
        return trick ? TrickDemo{*trick, step}.body() : ui::EmptyView();
    };
}

} // namespace

MainPages::MainPages(std::shared_ptr<DictationStore> store, const RenderScenario& scenario)
    : history(store, scenario.dryRun)
    , stage(TovikSettings::defaults(), scenario.dryRun, Calendar(), scenario.home.stage)
    , cabinet(store)
{
    linkTricks(stage.links);
}

void MainPages::setScenario(const RenderScenario& scenario)
{
    stage.setScenario(scenario.home.stage);
}

} // namespace tovik
