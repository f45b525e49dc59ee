#include "core/settings/tovik_settings.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tovik::TovikSettings {

void setTriggerKey(TriggerKey value) { triggerKey.write(value); }
void setReadKeyDevices(bool value) { readKeyDevices.write(value); }
void setMicPreference(MicPreference value) { micPreference.write(value); }
void setMicDeviceUID(const std::optional<QString>& value) { micDeviceUID.write(value); }

void setSoundsEnabled(bool value) { soundsEnabled.write(value); }
void setSoundFamily(SoundFamily value) { soundFamily.write(value); }

void setPillFinish(PillFinish value) { pillFinish.write(value); }
void setPillInk(PillInk value) { pillInk.write(value); }
void setPillIntro(PillIntro value) { pillIntro.write(value); }
void setPillWait(PillWait value) { pillWait.write(value); }
void setPillStyle(PillStyle) {}
void setPillIdleStyle(PillIdleStyle) {}

void setCelebrationsEnabled(bool value) { celebrationsEnabled.write(value); }
void setSealMoments(SealMoments value) { sealMoments.write(value); }
void setSealMomentSound(bool value) { sealMomentSound.write(value); }

void setSttProviderID(const std::optional<QString>& value) { sttProviderID.write(value); }
void setCleanupProviderID(const std::optional<QString>& value) { cleanupProviderID.write(value); }
void setLocalLanguage(const std::optional<QString>& value) { localLanguage.write(value); }
void setOnDeviceModel(const std::optional<QString>& value) { onDeviceModel.write(value); }
void setOnDeviceModelFolder(const std::optional<QString>& value) { onDeviceModelFolder.write(value); }

void setDictionary(const QStringList& words) { dictionary.write(words); }
void setSuggestionsPutOff(const QMap<QString, qint64>& counts) { suggestionsPutOff.write(counts); }

// Only the switch is kept: the cap itself is always the default.
void setCleanupCap(std::optional<double> seconds) { cleanupCap.write(seconds); }

void setEvalCaptureEnabled(bool value) { evalCaptureEnabled.write(value); }
void setHistoryDays(qint64 days) { historyDays.write(days); }
void setKeepAudio(bool value) { keepAudio.write(value); }
void setCommandModeEnabled(bool value) { commandModeEnabled.write(value); }
void setContextAwareness(bool value) { contextAwareness.write(value); }
void setNoticeCorrections(bool value) { noticeCorrections.write(value); }

void setReadScreen(bool value) { readScreen.write(value); }
void setCommandFirstUseShown(bool value) { commandFirstUseShown.write(value); }
void setAnswerSpot(AnswerSpot value) { answerSpot.write(value); }

QMap<QString, QList<double>> answerPanelInsets()
{
    const auto stored = defaults().dictionary(SettingKeys::commandAnswerPanelInsets);
    QMap<QString, QList<double>> out;
    if (!stored)
        return out;
    for (auto it = stored->begin(); it != stored->end(); ++it) {
        if (!it.value().isArray())
            return {};
        QList<double> numbers;
        for (const QJsonValue& number : it.value().toArray()) {
            if (!number.isDouble())
                return {};
            numbers.append(number.toDouble());
        }
        out.insert(it.key(), numbers);
    }
    return out;
}

void setAnswerPanelInsets(const QMap<QString, QList<double>>& value)
{
    QJsonObject object;
    for (auto it = value.begin(); it != value.end(); ++it) {
        QJsonArray numbers;
        for (const double number : it.value())
            numbers.append(number);
        object.insert(it.key(), numbers);
    }
    defaults().setObject(SettingKeys::commandAnswerPanelInsets, object);
}

void setLearnedWords(const QSet<QString>& words) { learnedWords.write(words); }

} // namespace tovik::TovikSettings
