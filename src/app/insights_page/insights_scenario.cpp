#include "app/insights_page/insights_scenario.h"

namespace tovik {

const ui::EnvironmentKey<std::shared_ptr<const InsightsScenario>>& insightsScenarioKey()
{
    static const ui::EnvironmentKey<std::shared_ptr<const InsightsScenario>> key;
    return key;
}

const InsightsScenario& insightsScenario(const ui::Environment& env)
{
    static const InsightsScenario live;
    const std::shared_ptr<const InsightsScenario>& set = env.get(insightsScenarioKey());
    return set ? *set : live;
}

} // namespace tovik
