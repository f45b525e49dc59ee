#include "app/settings/settings_scenario.h"

namespace tovik {

const ui::EnvironmentKey<std::shared_ptr<const SettingsScenario>>& settingsScenarioKey()
{
    static const ui::EnvironmentKey<std::shared_ptr<const SettingsScenario>> key;
    return key;
}

const SettingsScenario& settingsScenario(const ui::Environment& env)
{
    static const SettingsScenario live;
    const std::shared_ptr<const SettingsScenario>& set = env.get(settingsScenarioKey());
    return set ? *set : live;
}

} // namespace tovik
