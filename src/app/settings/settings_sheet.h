#pragma once

#include "app/settings/settings_model.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

class Account;
class DictationStore;
class MainModel;

// The desktop's services for the settings window: the autostart entry, the sound
// server's inputs, the cue players, the key file, the folder picker of the export.
// `deleteHistory` is the dictation controller's.
SettingsModel::Services desktopSettingsServices(
    MainModel& model, std::shared_ptr<DictationStore> store, Account& account,
    std::function<void(std::function<void(std::optional<QString>)>)> deleteHistory,
    std::function<std::optional<QString>()> keyRoad = {});

// Keeps the settings model in step with the main model: each opening of the sheet starts
// from fresh settings, and a modal asked for from outside opens once the sheet is shown
// (the request is cleared first, so a later opening does not show it again).
void followMainModel(SettingsModel& settings, MainModel& model);

} // namespace tovik
