#pragma once

#include "app/main_window/window_requests.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

#include <QStringList>
#include <QUrl>

#include <QString>
#include <functional>
#include <optional>

namespace tovik {

class Account;
class SettingsModel;

// The pages of the settings window. Each keeps no state of its own (the Developer page's
// typed keys live as long as the page is shown): a row showing a stored setting binds to
// it through WithSetting, the rest is rebuilt from the settings model.
using OpenModal = std::function<void(SettingsModal)>;

ui::View SettingsGeneralPage(SettingsModel& model, const OpenModal& open);
ui::View SettingsPillPage();
ui::View SettingsSoundsPage();
// `admin`: the administrator's way on to the problem reports.
ui::View SettingsAccountPage(Account& account, const std::optional<QString>& busy, bool admin,
                             std::function<void()> onSignIn, const OpenModal& open);
ui::View SettingsPrivacyPage(SettingsModel& model, std::function<void(const QUrl&)> openURL);
ui::View SettingsDeveloperPage(SettingsModel& model);
ui::View SettingsLatencySection();

// The API key entry: dots while typing, "Paste key" in renders whatever it holds.
ui::View KeyField(ui::Binding<QString> text);

// The Account page's text for an address: "Signed in" without one, "Signed in with an
// invite" for the invite accounts' placeholder domain, else the address.
QString accountEmailText(const std::optional<QString>& email);
// The latency section's "ms" and caption.
QString latencyMilliseconds(double seconds);
QString latencyCaption(int timelines, int reused, int of);

// The modals of the settings window.
ui::View ShortcutsModal();
ui::View MicrophoneModal(SettingsModel& model);
// `onDevice`: the locales the on-device engine has a model for here.
ui::View LanguageModal(const QStringList& preferredLanguages, const QStringList& onDevice);

} // namespace tovik
