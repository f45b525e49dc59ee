#pragma once

#include "app/main_window/window_requests.h"
#include "ui/view/view.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

namespace tovik {

class Account;
class MainModel;
class SettingsModel;
class Updater;

namespace platform {
class Clipboard;
}

namespace SettingsPages {
// The "Settings" group: General, Pill, Sounds and moments, and Developer when listed.
std::vector<SettingsPage> settingsGroup();
} // namespace SettingsPages

// "Tovik", "Tovik 1.4", or "Tovik 1.4 (212)".
QString settingsVersionText(const QString& shortVersion, qint64 build);

struct SettingsPanelActions {
    std::function<void()> onSignIn;
    std::function<void()> onClose;
    std::function<void(const QUrl&)> openURL;
    platform::Clipboard* clipboard = nullptr;
};

// The settings window: the page list on the left, the page the main model names on the
// right, the version line with the updater's state, and the modal open inside it.
// Escape closes that modal first; with none open it reaches the sheet.
ui::View SettingsPanel(SettingsModel& settings, MainModel& model, Account& account, Updater& updater,
                       const SettingsPanelActions& actions);

} // namespace tovik
