#include "app/home/home_scenario.h"

namespace tovik {

const ui::EnvironmentKey<std::shared_ptr<const HomeScenario>>& homeScenarioKey()
{
    static const ui::EnvironmentKey<std::shared_ptr<const HomeScenario>> key;
    return key;
}

const HomeScenario& homeScenario(const ui::Environment& env)
{
    static const HomeScenario live;
    const std::shared_ptr<const HomeScenario>& pinned = env.get(homeScenarioKey());
    return pinned ? *pinned : live;
}

} // namespace tovik
