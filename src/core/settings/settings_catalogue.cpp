#include "core/settings/tovik_settings.h"

namespace tovik::TovikSettings {

void setTriggerKey(TriggerKey value) { triggerKey.write(value); }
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

CelebrationLedger LedgerSetting::operator()(const DefaultsStore& store) const
{
    const auto data = store.data(key);
    if (!data)
        return {};
    return decodeCelebrationLedger(*data).value_or(CelebrationLedger{});
}

void LedgerSetting::write(const CelebrationLedger& ledger) const
{
    // Encoding a ledger cannot fail, so the key is always replaced.
    defaults().setData(key, encodeCelebrationLedger(ledger));
}

void setCelebrationLedger(const CelebrationLedger& ledger) { celebrationLedger.write(ledger); }

void setSttProviderID(const std::optional<QString>& value) { sttProviderID.write(value); }
void setCleanupProviderID(const std::optional<QString>& value) { cleanupProviderID.write(value); }
void setLocalLanguage(const std::optional<QString>& value) { localLanguage.write(value); }

void setDictionary(const QStringList& words) { dictionary.write(words); }
void setSuggestionsPutOff(const QMap<QString, qint64>& counts) { suggestionsPutOff.write(counts); }

// Only the switch is kept: the cap itself is always the default.
void setCleanupCap(std::optional<double> seconds) { cleanupCap.write(seconds); }

void setEvalCaptureEnabled(bool value) { evalCaptureEnabled.write(value); }
void setHistoryDays(qint64 days) { historyDays.write(days); }
void setSnippets(const QList<Snippet>& value) { snippets.write(value); }
void setKeepAudio(bool value) { keepAudio.write(value); }
void setCommandModeEnabled(bool value) { commandModeEnabled.write(value); }
void setContextAwareness(bool value) { contextAwareness.write(value); }
void setNoticeCorrections(bool value) { noticeCorrections.write(value); }

void setFixRules(const QList<FixRule>& rules) { fixRules.write(rules); }
void setLearnedWords(const QSet<QString>& words) { learnedWords.write(words); }

} // namespace tovik::TovikSettings
