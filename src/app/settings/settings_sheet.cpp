#include "app/settings/settings_sheet.h"

#include "app/main_window/main_model.h"
#include "app/pipeline/sounds.h"
#include "app/settings/export_folder_panel.h"
#include "app/settings/launch_at_login.h"
#include "app/settings/live_on_device_models.h"
#include "core/account/account.h"
#include "core/keys/key_store.h"
#include "core/settings/tovik_settings.h"

#include <QPointer>

namespace tovik {

SettingsModel::Services desktopSettingsServices(
    MainModel& model, std::shared_ptr<DictationStore> store, Account& account,
    std::function<void(std::function<void(std::optional<QString>)>)> deleteHistory,
    std::function<std::optional<QString>()> keyRoad)
{
    // The settings model lives inside the main window, so the model and the account
    // outlive every call below.
    MainModel* weakModel = &model;
    Account* weakAccount = &account;
    SettingsModel::Services s;
    s.desktop.loginItemEnabled = [] { return LaunchAtLogin::isEnabled(); };
    s.desktop.setLoginItem = [](bool on) { return LaunchAtLogin::change(on); };
    s.desktop.inputs = [] { return AudioDevices::inputs(); };
    s.desktop.defaultInput = [] { return AudioDevices::defaultInput(); };
    s.desktop.prepareSounds = [](SoundFamily family, bool otherApp) {
        for (Sounds::Kind kind : Sounds::allKinds())
            Sounds::player(kind, family, otherApp);
    };
    s.deleteHistory = std::move(deleteHistory);
    const std::shared_ptr<DataExporter::FolderPanel> panel = std::make_shared<ExportFolderPanel>();
    s.exportData = [store, weakAccount, panel](DataExporter::Progress progress) -> Task<DataExporter::Outcome> {
        if (!weakAccount)
            throw std::runtime_error("the account is gone");
        return DataExporter::run(store, *weakAccount, *panel, std::move(progress));
    };
    s.deleteAccount = [weakAccount]() -> Task<void> {
        if (!weakAccount)
            throw std::runtime_error("the account is gone");
        return weakAccount->deleteAccount();
    };
    s.signedIn = [weakAccount] { return weakAccount && weakAccount->isSignedIn(); };
    s.toast = [weakModel](const design::ToastMessage& message) {
        if (weakModel)
            weakModel->showToast(message, 2.4);
    };
    s.refreshSuggestions = [weakModel] {
        if (weakModel)
            weakModel->refreshSuggestions();
    };
    s.countDictationsBefore = [store](const QDateTime& before) { return store->countDictations(before); };
    s.now = [] { return QDateTime::currentDateTimeUtc(); };
    s.key = [](APIService service) { return KeyStore::key(service); };
    s.setKey = [](const std::optional<QString>& key, APIService service) { return KeyStore::set(key, service); };
    s.developerMode = [] { return TovikSettings::defaults().boolean(QStringLiteral("developerMode")); };
    s.meter = design::MicLevelMonitor::systemEngine();
    s.keyRoad = std::move(keyRoad);
    s.makeGnomeShortcut = GnomeShortcut::offer();
    s.onDeviceModels = &programOnDeviceModels();
    return s;
}

void followMainModel(SettingsModel& settings, MainModel& model)
{
    // Connected with the settings model as context: it stops with it, and the main model
    // outlives it.
    SettingsModel* weak = &settings;
    MainModel* weakModel = &model;
    auto wasOpen = std::make_shared<bool>(model.settingsOpen());
    auto follow = [weak, weakModel, wasOpen] {
        if (!weak || !weakModel)
            return;
        const bool open = weakModel->settingsOpen();
        if (open && !*wasOpen)
            weak->opened();
        if (!open && *wasOpen)
            weak->close();
        *wasOpen = open;
        // A modal asked for with the panel is opened once, and the route keeps only the page.
        if (const SettingsRoute* route = weakModel->route().settings(); route && route->modal) {
            const SettingsModal request = *route->modal;
            weakModel->openSettings(route->page);
            weak->open(request);
        }
    };
    QObject::connect(&model, &MainModel::changed, &settings, follow);
    follow();
}

} // namespace tovik
