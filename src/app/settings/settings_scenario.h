#pragma once

#include "ui/view/environment.h"

#include <memory>
#include <optional>

namespace tovik {

// What a render fixes of the settings window for its picture, the window's part of the
// render scenario; the default is the live window.
struct SettingsScenario {
    std::optional<double> height;    // in place of the panel's 760 points
    bool admin = false;              // the account page as an administrator sees it
    std::optional<float> meterLevel; // the microphone meter, with no device opened
};

const ui::EnvironmentKey<std::shared_ptr<const SettingsScenario>>& settingsScenarioKey();
// The part of the views being built: the live window's when none was set.
const SettingsScenario& settingsScenario(const ui::Environment& env);

} // namespace tovik
