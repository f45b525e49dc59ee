#pragma once

#include "app/settings/settings_model.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"

#include <QList>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace tovik::test {

// A settings model over fakes: an autostart entry in memory, two microphones, a key
// store in memory, recorded toasts, cue loads and suggestion refreshes, and the settings emptied around each test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { TovikSettings::defaults().removePersistentDomain(); }
    void TearDown() override
    {
        model.reset();
        TovikSettings::defaults().removePersistentDomain();
    }

    SettingsModel::Services services()
    {
        SettingsModel::Services s;
        s.desktop.loginItemEnabled = [this] { return loginEntry; };
        s.desktop.setLoginItem = [this](bool on) -> std::optional<QString> {
            if (loginFailure)
                return loginFailure;
            loginEntry = on;
            return std::nullopt;
        };
        s.desktop.inputs = [this] { return devices; };
        s.desktop.defaultInput = [this]() -> std::optional<AudioInputDevice> {
            if (devices.isEmpty())
                return std::nullopt;
            return devices.first();
        };
        s.desktop.prepareSounds = [this](SoundFamily family, bool) { prepared.append(family); };
        s.deleteHistory = [this](std::function<void(std::optional<QString>)> done) { pendingDeletion = std::move(done); };
        s.signedIn = [this] { return signedIn; };
        s.toast = [this](const design::ToastMessage& message) { toasts.append(message); };
        s.refreshSuggestions = [this] { ++readings; };
        s.countDictationsBefore = [this](const QDateTime&) { return olderDictations; };
        s.now = [] { return QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC); };
        s.key = [this](APIService service) -> std::optional<QString> {
            ++keyReads;
            const auto it = keys.find(service);
            if (it == keys.end() || it->second.trimmed().size() < 16)
                return std::nullopt;
            return it->second.trimmed();
        };
        s.setKey = [this](const std::optional<QString>& key, APIService service) {
            if (key)
                keys[service] = *key;
            else
                keys.erase(service);
            return true;
        };
        s.developerMode = [] { return TovikSettings::defaults().boolean(QStringLiteral("developerMode")); };
        s.keyRoad = [this] { return keyRoad; };
        s.meter.authorized = [] { return false; };
        s.meter.clickTest = [] { return true; };
        s.onDeviceModels = onDeviceModels;
        s.makeGnomeShortcut = gnomeShortcut;
        return s;
    }

    SettingsModel& make()
    {
        model = std::make_unique<SettingsModel>(services());
        return *model;
    }

    bool loginEntry = false;
    std::optional<QString> keyRoad; // none: an X11 session
    std::function<GnomeShortcut::Outcome()> gnomeShortcut; // empty: not offered
    std::optional<QString> loginFailure;
    QList<AudioInputDevice> devices{{1, QStringLiteral("usb-headset"), QStringLiteral("Headset"), false, true},
                                    {2, QStringLiteral("alsa_input.pci-0"), QStringLiteral("Built-in Audio"), true, false}};
    QList<SoundFamily> prepared;
    int changes = 0; // counted by a test's own callbacks
    int readings = 0;
    int keyReads = 0;
    bool signedIn = false;
    qint64 olderDictations = 0;
    std::function<void(std::optional<QString>)> pendingDeletion;
    QList<design::ToastMessage> toasts;
    std::map<APIService, QString> keys;
    OnDeviceModelSource* onDeviceModels = nullptr; // none: General has no on-device section
    std::unique_ptr<SettingsModel> model;
};

} // namespace tovik::test
