#include "app/settings/settings_state.h"

#include "app/settings/settings_languages.h"
#include "core/settings/tovik_settings.h"
#include "core/text/linux_reading.h"

namespace tovik {

namespace {

SettingsState::Mic storedMic()
{
    if (const std::optional<QString> uid = TovikSettings::micDeviceUID())
        return SettingsState::Mic::device(*uid);
    return TovikSettings::micPreference() == MicPreference::systemDefault ? SettingsState::Mic::system()
                                                                          : SettingsState::Mic::builtIn();
}

} // namespace

SettingsState::SettingsState(Services services, std::function<void()> onChange, std::function<void()> onReading,
                             QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_onChange(std::move(onChange)),
      m_onReading(std::move(onReading)),
      m_trigger(TovikSettings::triggerKey()),
      m_launchAtLogin(m_services.loginItemEnabled && m_services.loginItemEnabled()),
      m_commandMode(TovikSettings::commandModeEnabled()),
      m_answerSpot(TovikSettings::answerSpot()),
      m_mic(storedMic()),
      m_language(TovikSettings::localLanguage()),
      m_sounds(TovikSettings::soundsEnabled()),
      m_soundFamily(TovikSettings::soundFamily()),
      m_pillFinish(TovikSettings::pillFinish()),
      m_pillInk(TovikSettings::pillInk()),
      m_pillIntro(TovikSettings::pillIntro()),
      m_pillWait(TovikSettings::pillWait()),
      m_celebrations(TovikSettings::celebrationsEnabled()),
      m_sealMoments(TovikSettings::sealMoments()),
      m_sealSound(TovikSettings::sealMomentSound()),
      m_contextAwareness(TovikSettings::contextAwareness()),
      m_readScreen(TovikSettings::readScreen()),
      m_noticeCorrections(TovikSettings::noticeCorrections()),
      m_retention(TovikSettings::historyDays()),
      m_keepAudio(TovikSettings::keepAudio()),
      m_devices(m_services.inputs ? m_services.inputs() : QList<AudioInputDevice>{})
{
}

// Stores the value and announces it, then writes what the field now holds. Setting the
// value already held writes it again: a click on the chosen entry still saves it.
template <class T, class Write>
void SettingsState::assign(T& field, T value, Write write)
{
    field = std::move(value);
    Q_EMIT changed();
    write(field);
}

void SettingsState::notifyChange() const
{
    if (m_onChange)
        m_onChange();
}

void SettingsState::setTrigger(TriggerKey value)
{
    assign(m_trigger, value, TovikSettings::setTriggerKey);
    notifyChange();
}

void SettingsState::setLaunchAtLogin(bool value)
{
    m_launchAtLogin = value;
    m_loginItemError = m_services.setLoginItem ? m_services.setLoginItem(value) : std::nullopt;
    // The switch shows what the autostart folder really holds, also after a failure.
    if (m_services.loginItemEnabled)
        m_launchAtLogin = m_services.loginItemEnabled();
    Q_EMIT changed();
}

void SettingsState::setCommandMode(bool value)
{
    assign(m_commandMode, value, TovikSettings::setCommandModeEnabled);
}

void SettingsState::setAnswerSpot(AnswerSpot value)
{
    assign(m_answerSpot, value, TovikSettings::setAnswerSpot);
}

void SettingsState::setMic(const Mic& value)
{
    assign(m_mic, value, [](const Mic& mic) {
        switch (mic.kind) {
        case Mic::Kind::device:
            TovikSettings::setMicDeviceUID(mic.uid);
            break;
        case Mic::Kind::builtIn:
            TovikSettings::setMicPreference(MicPreference::builtIn);
            TovikSettings::setMicDeviceUID(std::nullopt);
            break;
        case Mic::Kind::system:
            TovikSettings::setMicPreference(MicPreference::systemDefault);
            TovikSettings::setMicDeviceUID(std::nullopt);
            break;
        }
    });
    notifyChange();
}

void SettingsState::setLanguage(const std::optional<QString>& value)
{
    assign(m_language, value, TovikSettings::setLocalLanguage);
}

void SettingsState::setSounds(bool value)
{
    assign(m_sounds, value, TovikSettings::setSoundsEnabled);
}

void SettingsState::setSoundFamily(SoundFamily value)
{
    assign(m_soundFamily, value, TovikSettings::setSoundFamily);
    // Loaded now, so that the next cue of the new family starts at once.
    if (m_services.prepareSounds)
        m_services.prepareSounds(m_soundFamily, TovikSettings::defaults().boolean(SettingKeys::useOtherAppSounds));
}

void SettingsState::setPillFinish(PillFinish value)
{
    assign(m_pillFinish, value, TovikSettings::setPillFinish);
}

void SettingsState::setPillInk(PillInk value)
{
    assign(m_pillInk, value, TovikSettings::setPillInk);
}

void SettingsState::setPillIntro(PillIntro value)
{
    assign(m_pillIntro, value, TovikSettings::setPillIntro);
}

void SettingsState::setPillWait(PillWait value)
{
    assign(m_pillWait, value, TovikSettings::setPillWait);
}

void SettingsState::setCelebrations(bool value)
{
    assign(m_celebrations, value, TovikSettings::setCelebrationsEnabled);
}

void SettingsState::setSealMoments(SealMoments value)
{
    assign(m_sealMoments, value, TovikSettings::setSealMoments);
}

void SettingsState::setSealSound(bool value)
{
    assign(m_sealSound, value, TovikSettings::setSealMomentSound);
}

void SettingsState::setContextAwareness(bool value)
{
    assign(m_contextAwareness, value, TovikSettings::setContextAwareness);
    if (m_onReading)
        m_onReading();
}

void SettingsState::setReadScreen(bool value)
{
    assign(m_readScreen, value, TovikSettings::setReadScreen);
}

void SettingsState::setNoticeCorrections(bool value)
{
    assign(m_noticeCorrections, value, TovikSettings::setNoticeCorrections);
    if (m_onReading)
        m_onReading();
}

void SettingsState::setRetention(qint64 days)
{
    assign(m_retention, days, TovikSettings::setHistoryDays);
    notifyChange();
}

void SettingsState::setKeepAudio(bool value)
{
    assign(m_keepAudio, value, TovikSettings::setKeepAudio);
}

void SettingsState::refreshDevices()
{
    m_devices = m_services.inputs ? m_services.inputs() : QList<AudioInputDevice>{};
    Q_EMIT changed();
}

QString SettingsState::keyName() const
{
    return LinuxReading::of(displayName(m_trigger));
}

QString SettingsState::keyCap() const
{
    return keyName();
}

std::optional<AudioInputDevice> SettingsState::defaultInput() const
{
    return m_services.defaultInput ? m_services.defaultInput() : std::nullopt;
}

QString SettingsState::micSummary() const
{
    switch (m_mic.kind) {
    case Mic::Kind::builtIn:
        return QStringLiteral("This computer's mic (recommended)");
    case Mic::Kind::system:
        if (const std::optional<AudioInputDevice> input = defaultInput())
            return QStringLiteral("Same as the system (") + input->name + u')';
        return QStringLiteral("Same as the system");
    case Mic::Kind::device:
        for (const AudioInputDevice& device : m_devices)
            if (device.uid == m_mic.uid)
                return device.name;
        return QStringLiteral("A mic that isn't connected now");
    }
    return {};
}

QString SettingsState::languageSummary() const
{
    const QString tail = QStringLiteral(", for dictation on this computer");
    if (m_language)
        if (const std::optional<SettingsLanguages::Choice> choice = SettingsLanguages::find(*m_language))
            return choice->native + tail;
    return QStringLiteral("Automatic") + tail;
}

} // namespace tovik
