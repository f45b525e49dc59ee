#include "app/scenario/render_scenario.h"

namespace tovik {

const ui::EnvironmentKey<SharedScenario>& renderScenarioKey()
{
    static const ui::EnvironmentKey<SharedScenario> key;
    return key;
}

const RenderScenario& liveScenario()
{
    static const RenderScenario live;
    return live;
}

const RenderScenario& renderScenario(const ui::Environment& env)
{
    const SharedScenario& scenario = env.get(renderScenarioKey());
    return scenario ? *scenario : liveScenario();
}

void putScenario(ui::Environment& env, const SharedScenario& scenario)
{
    env.set(renderScenarioKey(), scenario);
    // Each part shares the scenario's lifetime: no copies.
    using Shown = std::shared_ptr<const ui::ShownState>;
    env.set(ui::shownStateKey(), scenario ? Shown(scenario, &scenario->shown) : Shown());
    using Controls = std::shared_ptr<const design::ControlScenario>;
    env.set(design::controlScenarioKey(), scenario ? Controls(scenario, &scenario->controls) : Controls());
    using Invite = std::shared_ptr<const InviteScenario>;
    env.set(inviteScenarioKey(), scenario ? Invite(scenario, &scenario->invite) : Invite());
    using Insights = std::shared_ptr<const InsightsScenario>;
    env.set(insightsScenarioKey(), scenario ? Insights(scenario, &scenario->insights) : Insights());
    using Cabinet = std::shared_ptr<const CabinetScenario>;
    env.set(cabinetScenarioKey(), scenario ? Cabinet(scenario, &scenario->cabinet) : Cabinet());
    using History = std::shared_ptr<const HistoryScenario>;
    env.set(historyScenarioKey(), scenario ? History(scenario, &scenario->history) : History());
    using Home = std::shared_ptr<const HomeScenario>;
    env.set(homeScenarioKey(), scenario ? Home(scenario, &scenario->home) : Home());
    using Settings = std::shared_ptr<const SettingsScenario>;
    env.set(settingsScenarioKey(), scenario ? Settings(scenario, &scenario->settings) : Settings());
    using Practice = std::shared_ptr<const PracticeScenario>;
    env.set(practiceScenarioKey(), scenario ? Practice(scenario, &scenario->practice) : Practice());
}

ui::View withScenario(ui::View content, SharedScenario scenario)
{
    return content.transformEnvironment([scenario = std::move(scenario)](ui::Environment& env) { putScenario(env, scenario); });
}

} // namespace tovik
