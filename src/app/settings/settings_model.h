#pragma once

#include "app/onboarding/gnome_shortcut.h"
#include "app/pipeline/mic_level_monitor.h"
#include "app/design/toast.h"
#include "app/main_window/window_requests.h"
#include "app/settings/settings_values.h"
#include "platform/audio/audio_devices.h"
#include "core/settings/setting_enums.h"
#include "core/concurrency/main_task.h"
#include "core/concurrency/task.h"
#include "core/export/data_exporter.h"
#include "core/keys/api_service.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

class OnDeviceModelSource;

// The settings window's model, owned by the main window: what the window shows that is
// not a stored setting (the autostart entry, the sound server's inputs), the modal shown
// inside it, the long action under way ("export", "delete"), and the actions that reach
// past the settings store (exporting, deleting the account or the history, shortening
// the history). The stored settings themselves are read and written by the rows through
// WithSetting; the model only observes the few whose change has an effect here. The
// actions outlive the window: their toasts show in the main window. Main thread only.
class SettingsModel final : public QObject {
    Q_OBJECT
public:
    // What the window asks of the desktop; the window passes the real ones, tests fakes.
    struct Desktop {
        // Whether the autostart entry is there and enabled.
        std::function<bool()> loginItemEnabled;
        // Writes or removes the autostart entry: none when done, else why not.
        std::function<std::optional<QString>(bool)> setLoginItem;
        std::function<QList<AudioInputDevice>()> inputs;
        std::function<std::optional<AudioInputDevice>()> defaultInput;
        // Loads the six cue players of a family (otherApp: "useOtherAppSounds").
        std::function<void(SoundFamily, bool otherApp)> prepareSounds;
    };

    struct Services {
        Desktop desktop;
        // Deletes every dictation; calls back on the main thread with the failure, if any.
        std::function<void(std::function<void(std::optional<QString> failure)>)> deleteHistory;
        // Asks for a folder and exports into it.
        // Given what to tell of the export's progress.
        std::function<Task<DataExporter::Outcome>(DataExporter::Progress)> exportData;
        std::function<Task<void>()> deleteAccount;
        std::function<bool()> signedIn;
        std::function<void(const design::ToastMessage&)> toast;
        // The main window's dictionary suggestions, after a change of what Tovik reads
        // (whoever changed it).
        std::function<void()> refreshSuggestions;
        // How many dictations are older than a moment (for shortening the history).
        std::function<qint64(const QDateTime&)> countDictationsBefore;
        std::function<QDateTime()> now;
        // The user's own keys: the one in use (none when absent or too short), and saving one.
        std::function<std::optional<QString>(APIService)> key;
        std::function<bool(const std::optional<QString>&, APIService)> setKey;
        // Whether "developerMode" is on.
        std::function<bool()> developerMode;
        // On Wayland, how the dictation key reaches Tovik; none on X11 (see MainViewActions).
        std::function<std::optional<QString>()> keyRoad;
        // On GNOME where the desktop hands over no key: makes its custom shortcut for the
        // toggle; empty where that is not offered.
        std::function<GnomeShortcut::Outcome()> makeGnomeShortcut;
        design::MicLevelMonitor::Engine meter;
        // The on-device speech model and its download; none: General leaves its section out.
        OnDeviceModelSource* onDeviceModels = nullptr;
    };

    // A shorter "Keep history" waiting for the user's yes: the days and what it deletes.
    struct RetentionAsk {
        qint64 days = 0;
        qint64 dictations = 0;
        bool operator==(const RetentionAsk&) const = default;
    };

    explicit SettingsModel(Services services, QObject* parent = nullptr);
    ~SettingsModel() override;

    // A new opening: the autostart entry and the inputs read afresh, no modal, no question
    // pending.
    void opened();

    bool launchAtLogin() const { return m_launchAtLogin; }
    void setLaunchAtLogin(bool value);
    // Why the last change of the login item failed; none after one that worked.
    const std::optional<QString>& loginItemError() const { return m_loginItemError; }
    const QList<AudioInputDevice>& devices() const { return m_devices; }
    void refreshDevices();
    std::optional<AudioInputDevice> defaultInput() const;

    const std::optional<SettingsModal>& modal() const { return m_modal; }
    void open(SettingsModal modal);
    void close();
    const std::optional<QString>& busy() const { return m_busy; }
    // What a running export is doing ("Reading your history…"); empty when none runs.
    const QString& exportStage() const { return m_exportStage; }

    // The Developer entry is listed: an OpenAI key is at hand or "developerMode" is on.
    // Read when the window opens and after a key is saved, not at every frame.
    bool developerListed() const { return m_developerListed; }
    void keysChanged();

    void exportData();
    void deleteAccount();
    // Deletes all history and says so once the store has answered.
    void deleteHistory();

    // "Keep history": a choice that deletes dictations asks first, saying how many;
    // any other is stored at once.
    void chooseRetention(qint64 days);
    // The user said yes to the GNOME shortcut: made now, and what came of it kept to show.
    void makeGnomeShortcut();
    const std::optional<GnomeShortcut::Outcome>& gnomeShortcut() const { return m_gnomeShortcut; }

    const std::optional<RetentionAsk>& retentionAsk() const { return m_retentionAsk; }
    void confirmRetention();
    void cancelRetention();

    design::MicLevelMonitor& meter() { return *m_meter; }
    const Services& services() const { return m_services; }

    static QString scrubbedFailure(const QString& what, const QString& error);
    // The toasts that end an export: the folder written to, or why nothing was.
    static QString exportedText(const DataExporter::Outcome& outcome, bool signedIn);
    static QString exportFailedText(const QString& error);

Q_SIGNALS:
    void changed();

private:
    MainTask exporting();
    MainTask deletingAccount();
    void toast(const QString& text, const design::SVGIcon& icon) const;
    // The moment before which "days" deletes dictations; none keeps them all.
    std::optional<QDateTime> cutOff(qint64 days) const;

    Services m_services;
    bool m_launchAtLogin = false;
    std::optional<QString> m_loginItemError;
    std::optional<GnomeShortcut::Outcome> m_gnomeShortcut;
    QList<AudioInputDevice> m_devices;
    QObject m_settingsWatch;
    std::unique_ptr<design::MicLevelMonitor> m_meter;
    std::optional<SettingsModal> m_modal;
    std::optional<QString> m_busy;
    QString m_exportStage;
    std::optional<RetentionAsk> m_retentionAsk;
    bool m_developerListed = false;
    std::shared_ptr<const void> m_life = std::make_shared<int>(0);
};

} // namespace tovik
