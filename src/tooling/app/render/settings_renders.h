#pragma once

#include "app/settings/settings_model.h"

#include <QDir>
#include <memory>
#include <QString>
#include <optional>

namespace tovik {
class Account;
class DictationStore;
class MainModel;
} // namespace tovik

namespace tovik::render {

// The settings window's services in a render: no login item, key, export or microphone
// is touched.
SettingsModel::Services renderSettingsServices(MainModel& model, std::shared_ptr<DictationStore> store, Account& account);

// "--render-settings": the settings window's pages, open menus and modals, over the sample
// history, in a throw-away settings store. TOVIK_RENDER_ONLY draws only the names it begins.
void renderSettings(const QDir& folder);
// "--render-privacy": the Data and privacy page with context awareness on and off, then
// the Dictionary and Home pages with sample suggestions.
void renderPrivacy(const QDir& folder);
// "--render-update": the main window with an update ready, then one to fetch by hand.
void renderUpdate(const QDir& folder);

// Whether a picture is drawn under the TOVIK_RENDER_ONLY value (none: all).
bool settingsRenderSelected(const QString& name, const std::optional<QString>& only);

} // namespace tovik::render
