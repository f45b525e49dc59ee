#include "app/cabinet/cabinet_scenario.h"

namespace tovik {

const ui::EnvironmentKey<std::shared_ptr<const CabinetScenario>>& cabinetScenarioKey()
{
    static const ui::EnvironmentKey<std::shared_ptr<const CabinetScenario>> key;
    return key;
}

const CabinetScenario& cabinetScenario(const ui::Environment& env)
{
    static const CabinetScenario live;
    const std::shared_ptr<const CabinetScenario>& set = env.get(cabinetScenarioKey());
    return set ? *set : live;
}

} // namespace tovik
