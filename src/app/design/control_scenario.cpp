#include "app/design/control_scenario.h"

namespace tovik::design {

const ui::EnvironmentKey<std::shared_ptr<const ControlScenario>>& controlScenarioKey()
{
    static const ui::EnvironmentKey<std::shared_ptr<const ControlScenario>> key;
    return key;
}

const ControlScenario& controlScenario(const ui::Environment& env)
{
    static const ControlScenario live;
    const std::shared_ptr<const ControlScenario>& set = env.get(controlScenarioKey());
    return set ? *set : live;
}

} // namespace tovik::design
