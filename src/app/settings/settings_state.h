#pragma once

#include "platform/audio/audio_devices.h"
#include "core/settings/setting_enums.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace tovik {

// The live copy of the settings the settings window shows, read once when a window opens
// and written back the moment a field is set. Every setter stores the value, writes it
// (the one write of the change), then runs the field's effect: a callback, a login item
// change, the preparation of cue players. It observes no store. Main thread only.
class SettingsState final : public QObject {
    Q_OBJECT
public:
    // The microphone: a device by its unique id, the computer's own, or the system's choice.
    struct Mic {
        enum class Kind { device, builtIn, system };
        Kind kind = Kind::builtIn;
        QString uid; // for device
        static Mic device(QString uid) { return {Kind::device, std::move(uid)}; }
        static Mic builtIn() { return {Kind::builtIn, {}}; }
        static Mic system() { return {Kind::system, {}}; }
        bool operator==(const Mic&) const = default;
    };

    // What the state asks of the desktop; the window passes the real ones, tests fakes.
    struct Services {
        // Whether the autostart entry is there and enabled.
        std::function<bool()> loginItemEnabled;
        // Writes or removes the autostart entry: none when done, else why not.
        std::function<std::optional<QString>(bool)> setLoginItem;
        std::function<QList<AudioInputDevice>()> inputs;
        std::function<std::optional<AudioInputDevice>()> defaultInput;
        // Loads the six cue players of a family (otherApp: "useOtherAppSounds").
        std::function<void(SoundFamily, bool otherApp)> prepareSounds;
    };

    SettingsState(Services services, std::function<void()> onChange, std::function<void()> onReading,
                  QObject* parent = nullptr);

    TriggerKey trigger() const { return m_trigger; }
    void setTrigger(TriggerKey value);
    bool launchAtLogin() const { return m_launchAtLogin; }
    void setLaunchAtLogin(bool value);
    // Why the last change of the login item failed; none after one that worked.
    const std::optional<QString>& loginItemError() const { return m_loginItemError; }
    bool commandMode() const { return m_commandMode; }
    void setCommandMode(bool value);
    AnswerSpot answerSpot() const { return m_answerSpot; }
    void setAnswerSpot(AnswerSpot value);
    const Mic& mic() const { return m_mic; }
    void setMic(const Mic& value);
    const std::optional<QString>& language() const { return m_language; }
    void setLanguage(const std::optional<QString>& value);
    bool sounds() const { return m_sounds; }
    void setSounds(bool value);
    SoundFamily soundFamily() const { return m_soundFamily; }
    void setSoundFamily(SoundFamily value);
    PillFinish pillFinish() const { return m_pillFinish; }
    void setPillFinish(PillFinish value);
    PillInk pillInk() const { return m_pillInk; }
    void setPillInk(PillInk value);
    PillIntro pillIntro() const { return m_pillIntro; }
    void setPillIntro(PillIntro value);
    PillWait pillWait() const { return m_pillWait; }
    void setPillWait(PillWait value);
    bool celebrations() const { return m_celebrations; }
    void setCelebrations(bool value);
    SealMoments sealMoments() const { return m_sealMoments; }
    void setSealMoments(SealMoments value);
    bool sealSound() const { return m_sealSound; }
    void setSealSound(bool value);
    bool contextAwareness() const { return m_contextAwareness; }
    void setContextAwareness(bool value);
    bool readScreen() const { return m_readScreen; }
    void setReadScreen(bool value);
    bool noticeCorrections() const { return m_noticeCorrections; }
    void setNoticeCorrections(bool value);
    qint64 retention() const { return m_retention; }
    void setRetention(qint64 days);
    bool keepAudio() const { return m_keepAudio; }
    void setKeepAudio(bool value);
    const QList<AudioInputDevice>& devices() const { return m_devices; }
    void refreshDevices();

    // The trigger as the texts name it here ("Right Super", "Right Alt").
    QString keyName() const;
    QString keyCap() const;
    QString micSummary() const;
    QString languageSummary() const;
    std::optional<AudioInputDevice> defaultInput() const;

    const std::function<void()>& onChange() const { return m_onChange; }

Q_SIGNALS:
    void changed();

private:
    template <class T, class Write>
    void assign(T& field, T value, Write write);
    void notifyChange() const;

    Services m_services;
    std::function<void()> m_onChange;
    std::function<void()> m_onReading;

    TriggerKey m_trigger;
    bool m_launchAtLogin;
    std::optional<QString> m_loginItemError;
    bool m_commandMode;
    AnswerSpot m_answerSpot;
    Mic m_mic;
    std::optional<QString> m_language;
    bool m_sounds;
    SoundFamily m_soundFamily;
    PillFinish m_pillFinish;
    PillInk m_pillInk;
    PillIntro m_pillIntro;
    PillWait m_pillWait;
    bool m_celebrations;
    SealMoments m_sealMoments;
    bool m_sealSound;
    bool m_contextAwareness;
    bool m_readScreen;
    bool m_noticeCorrections;
    qint64 m_retention;
    bool m_keepAudio;
    QList<AudioInputDevice> m_devices;
};

} // namespace tovik
