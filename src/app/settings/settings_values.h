#pragma once

#include "core/settings/tovik_settings.h"
#include "platform/audio/audio_devices.h"

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// The microphone as the settings window offers it: a device by its unique id, the
// computer's own, or the system's choice.
struct MicChoice {
    enum class Kind { device, builtIn, system };
    Kind kind = Kind::builtIn;
    QString uid; // for device
    static MicChoice device(QString uid) { return {Kind::device, std::move(uid)}; }
    static MicChoice builtIn() { return {Kind::builtIn, {}}; }
    static MicChoice system() { return {Kind::system, {}}; }
    bool operator==(const MicChoice&) const = default;
};

namespace TovikSettings {

// The microphone's two keys read and written as one choice: a stored device wins over
// the preference; choosing the computer's own or the system's removes the device.
struct MicChoiceSetting {
    using Value = MicChoice;
    MicChoice operator()() const;
    void write(const MicChoice& value) const;
    QStringList keys() const { return micPreference.keys() + micDeviceUID.keys(); }
};
inline constexpr MicChoiceSetting micChoice{};

// An engine as the Developer page picks it: the stored id, else the default. Picking the
// one shown writes nothing, so that an absent key keeps following the default.
struct EngineSetting {
    using Value = QString;
    const OptionalStringSetting& stored;
    const QString& fallback;
    QString operator()() const { return stored().value_or(fallback); }
    void write(const QString& id) const
    {
        if (id != (*this)())
            stored.write(id);
    }
    QStringList keys() const { return stored.keys(); }
};
extern const EngineSetting sttEngine;
extern const EngineSetting cleanupEngine;

} // namespace TovikSettings

// The summary lines of the General page.
namespace SettingsSummary {
// The trigger as the texts name it here ("Right Super", "Right Alt").
QString keyName(TriggerKey key);
QString mic(const MicChoice& mic, const QList<AudioInputDevice>& devices, const std::optional<AudioInputDevice>& systemInput);
QString language(const std::optional<QString>& code);
} // namespace SettingsSummary

} // namespace tovik
