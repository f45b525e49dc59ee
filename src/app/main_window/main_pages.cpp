#include "app/main_window/main_pages.h"

#include "app/design/render_scenario.h"
#include "core/settings/tovik_settings.h"

namespace tovik {

MainPages::MainPages(std::shared_ptr<DictationStore> store, const RenderScenario& scenario)
    : history(store, scenario.dryRun)
    , stage(TovikSettings::defaults(), scenario.dryRun)
    , cabinet(store)
{
}

} // namespace tovik
