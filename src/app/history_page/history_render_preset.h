#pragma once

#include "core/store/dictation_record.h"
#include "ui/view/environment.h"

#include <optional>

namespace tovik {

// How a render draws the History page's passing states; read from the environment, so a
// preset lasts only as long as the render that sets it.
struct HistoryPreset {
    bool original = false; // a dictation detail opens on its "Original" view
    bool menuOpen = false; // the detail's more-menu is drawn open
    std::optional<DictationRecord> deleting; // the pane starts with this deletion to confirm
    bool operator==(const HistoryPreset&) const = default;
};

inline const ui::EnvironmentKey<HistoryPreset>& historyPresetKey()
{
    static const ui::EnvironmentKey<HistoryPreset> key;
    return key;
}

} // namespace tovik
