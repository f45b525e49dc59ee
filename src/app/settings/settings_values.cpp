#include "app/settings/settings_values.h"

#include "app/pipeline/settings_languages.h"
#include "core/providers/stt_registry.h"
#include "core/text/linux_reading.h"

namespace tovik {

const TovikSettings::EngineSetting TovikSettings::sttEngine{sttProviderID, Providers::defaultSTT};
const TovikSettings::EngineSetting TovikSettings::cleanupEngine{cleanupProviderID, Providers::defaultCleanup};

MicChoice TovikSettings::MicChoiceSetting::operator()() const
{
    if (const std::optional<QString> uid = micDeviceUID())
        return MicChoice::device(*uid);
    return micPreference() == MicPreference::systemDefault ? MicChoice::system() : MicChoice::builtIn();
}

void TovikSettings::MicChoiceSetting::write(const MicChoice& value) const
{
    switch (value.kind) {
    case MicChoice::Kind::device:
        setMicDeviceUID(value.uid);
        break;
    case MicChoice::Kind::builtIn:
        setMicPreference(MicPreference::builtIn);
        setMicDeviceUID(std::nullopt);
        break;
    case MicChoice::Kind::system:
        setMicPreference(MicPreference::systemDefault);
        setMicDeviceUID(std::nullopt);
        break;
    }
}

QString SettingsSummary::keyName(TriggerKey key)
{
    return LinuxReading::of(displayName(key));
}

QString SettingsSummary::mic(const MicChoice& mic, const QList<AudioInputDevice>& devices,
                             const std::optional<AudioInputDevice>& systemInput)
{
    switch (mic.kind) {
    case MicChoice::Kind::builtIn:
        return QStringLiteral("This computer's mic (recommended)");
    case MicChoice::Kind::system:
        if (systemInput)
            return QStringLiteral("Same as the system (") + systemInput->name + u')';
        return QStringLiteral("Same as the system");
    case MicChoice::Kind::device:
        for (const AudioInputDevice& device : devices)
            if (device.uid == mic.uid)
                return device.name;
        return QStringLiteral("A mic that isn't connected now");
    }
    return {};
}

QString SettingsSummary::language(const std::optional<QString>& code)
{
    const QString tail = QStringLiteral(", for dictation on this computer");
    if (code)
        if (const std::optional<SettingsLanguages::Choice> choice = SettingsLanguages::find(*code))
            return choice->native + tail;
    return QStringLiteral("Automatic") + tail;
}

} // namespace tovik
