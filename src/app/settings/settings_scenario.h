#pragma once

#include "app/components/on_device_model_source.h"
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
    std::optional<OnDeviceModelShown> onDeviceModel; // the on-device model, with no download run
};

inline const ui::EnvironmentKey<std::shared_ptr<const SettingsScenario>>& settingsScenarioKey() { return ui::sharedPartKey<SettingsScenario>(); }
// The part of the views being built: the live window's when none was set.
inline const SettingsScenario& settingsScenario(const ui::Environment& env) { return ui::sharedPart<SettingsScenario>(env); }

} // namespace tovik
