#pragma once

#include "core/store/dictation_record.h"
#include "ui/view/environment.h"

#include <memory>
#include <optional>

namespace tovik {

// What a render shows of the History page's passing states, the page's part of the
// render scenario; the default is the live page.
struct HistoryScenario {
    bool original = false; // a dictation detail opens on its "Original" view
    bool menuOpen = false; // the detail's more-menu is drawn open
    std::optional<DictationRecord> deleting; // the pane starts with this deletion to confirm
    bool operator==(const HistoryScenario&) const = default;
};

inline const ui::EnvironmentKey<std::shared_ptr<const HistoryScenario>>& historyScenarioKey() { return ui::sharedPartKey<HistoryScenario>(); }
// The part of the views being built: the live page's when none was set.
inline const HistoryScenario& historyScenario(const ui::Environment& env) { return ui::sharedPart<HistoryScenario>(env); }

} // namespace tovik
