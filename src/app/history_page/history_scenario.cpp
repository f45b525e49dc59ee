#include "app/history_page/history_scenario.h"

namespace tovik {

const ui::EnvironmentKey<std::shared_ptr<const HistoryScenario>>& historyScenarioKey()
{
    static const ui::EnvironmentKey<std::shared_ptr<const HistoryScenario>> key;
    return key;
}

const HistoryScenario& historyScenario(const ui::Environment& env)
{
    static const HistoryScenario live;
    const std::shared_ptr<const HistoryScenario>& set = env.get(historyScenarioKey());
    return set ? *set : live;
}

} // namespace tovik
