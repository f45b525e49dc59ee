#include "app/design/render_scenario.h"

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

ui::View withScenario(ui::View content, SharedScenario scenario)
{
    return content.environment(renderScenarioKey(), std::move(scenario));
}

} // namespace tovik
