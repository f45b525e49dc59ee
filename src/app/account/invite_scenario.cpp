#include "app/account/invite_scenario.h"

namespace tovik {

const ui::EnvironmentKey<std::shared_ptr<const InviteScenario>>& inviteScenarioKey()
{
    static const ui::EnvironmentKey<std::shared_ptr<const InviteScenario>> key;
    return key;
}

} // namespace tovik
