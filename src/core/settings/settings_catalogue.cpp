#include "core/settings/setting_kinds.h"
#include "core/settings/tovik_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace tovik::TovikSettings {

namespace {

using namespace detail;

QByteArray encodePersonalization(const CommandPersonalization& value) { return value.encode(); }
// Unreadable data reads as the standard choices.
CommandPersonalization decodePersonalization(const QByteArray& data)
{
    return QJsonDocument::fromJson(data).isObject() ? CommandPersonalization::decode(data) : CommandPersonalization::standard();
}
QByteArray encodeSavedCommands(const QList<SavedCommand>& value) { return SavedCommand::encode(value); }
QList<SavedCommand> decodeSavedCommands(const QByteArray& data)
{
    return SavedCommand::decode(data).value_or(SavedCommand::starters());
}

// clang-format off
constexpr EnumSetting<TriggerKey>    triggerKeySetting{u"triggerKey", TriggerKey::fn};
constexpr EnumSetting<MicPreference> micPreferenceSetting{u"micPreference", MicPreference::builtIn};
constexpr OptionalStringSetting      micDeviceUIDSetting{u"micDeviceUID"};
constexpr BoolSetting                soundsEnabledSetting{u"soundsEnabled", true};
constexpr EnumSetting<SoundFamily>   soundFamilySetting{u"soundFamily", SoundFamily::clear};
constexpr EnumSetting<PillFinish>    pillFinishSetting{u"pillFinish", PillFinish::inSync};
constexpr EnumSetting<PillInk>       pillInkSetting{u"pillInk", PillInk::white};
constexpr BoolSetting                celebrationsEnabledSetting{u"celebrationsEnabled", true};
constexpr EnumSetting<SealMoments>   sealMomentsSetting{u"sealMoments", SealMoments::everywhere};
constexpr BoolSetting                sealMomentSoundSetting{u"sealMomentSound", true};
constexpr OptionalStringSetting      sttProviderSetting{u"sttProvider"};
constexpr OptionalStringSetting      cleanupProviderSetting{u"cleanupProvider"};
constexpr OptionalStringSetting      localLanguageSetting{u"localLanguage"};
constexpr WordListSetting            dictionarySetting{u"dictionary"};
constexpr WordCountSetting           suggestionsPutOffSetting{u"dictionarySuggestionsPutOff"};
constexpr BoolSetting                evalCaptureSetting{u"evalCaptureEnabled", false};
constexpr BoolSetting                keepAudioSetting{u"keepAudio", false};
constexpr BoolSetting                commandModeSetting{u"commandModeEnabled", true};
constexpr BoolSetting                contextAwarenessSetting{u"contextAwareness", true};
constexpr BoolSetting                noticeCorrectionsSetting{u"noticeCorrections", true};
constexpr WordListSetting            learnedWordsSetting{u"dictionaryLearned"};
constexpr DocumentSetting<QList<Snippet>, &encodeSnippets, &decodeSnippets> snippetsSetting{u"snippets"};
constexpr DocumentSetting<QList<FixRule>, &encodeFixRules, &decodeFixRules> fixRulesSetting{u"fixRules"};
constexpr BoolSetting                readScreenSetting{u"commandReadScreen", true};
constexpr BoolSetting                commandFirstUseSetting{u"commandFirstUseShown", false};
constexpr EnumSetting<AnswerSpot>    answerSpotSetting{u"commandAnswerSpot", AnswerSpot::right};
constexpr DocumentSetting<CommandPersonalization, &encodePersonalization, &decodePersonalization> personalizationSetting{u"commandPersonalization"};
constexpr DocumentSetting<QList<SavedCommand>, &encodeSavedCommands, &decodeSavedCommands> savedCommandsSetting{u"savedCommands"};
// clang-format on

const QString historyDaysKey = QStringLiteral("historyDays");
const QString ledgerKey = QStringLiteral("celebrationLedger");
const QString pillStyleKey = QStringLiteral("pillStyle");

} // namespace

TriggerKey triggerKey() { return triggerKeySetting.read(); }
void setTriggerKey(TriggerKey value) { triggerKeySetting.write(value); }
MicPreference micPreference() { return micPreferenceSetting.read(); }
void setMicPreference(MicPreference value) { micPreferenceSetting.write(value); }
std::optional<QString> micDeviceUID() { return micDeviceUIDSetting.read(); }
void setMicDeviceUID(const std::optional<QString>& value) { micDeviceUIDSetting.write(value); }

bool soundsEnabled() { return soundsEnabledSetting.read(); }
void setSoundsEnabled(bool value) { soundsEnabledSetting.write(value); }
SoundFamily soundFamily() { return soundFamilySetting.read(); }
void setSoundFamily(SoundFamily value) { soundFamilySetting.write(value); }

PillFinish pillFinish() { return pillFinishSetting.read(); }
void setPillFinish(PillFinish value) { pillFinishSetting.write(value); }
PillInk pillInk() { return pillInkSetting.read(); }
void setPillInk(PillInk value) { pillInkSetting.write(value); }

PillStyle pillStyle() { return PillStyle::serious; }
void setPillStyle(PillStyle) {}
PillIdleStyle pillIdleStyle() { return PillIdleStyle::hidden; }
void setPillIdleStyle(PillIdleStyle) {}

std::optional<PillStyle> storedPillStyle()
{
    const auto stored = defaults().string(pillStyleKey);
    return stored ? fromRawValue<PillStyle>(*stored) : std::nullopt;
}

bool celebrationsEnabled() { return celebrationsEnabledSetting.read(); }
void setCelebrationsEnabled(bool value) { celebrationsEnabledSetting.write(value); }
SealMoments sealMoments() { return sealMomentsSetting.read(); }
void setSealMoments(SealMoments value) { sealMomentsSetting.write(value); }
bool sealMomentSound() { return sealMomentSoundSetting.read(); }
void setSealMomentSound(bool value) { sealMomentSoundSetting.write(value); }

CelebrationLedger celebrationLedger(const DefaultsStore& store)
{
    const auto data = store.data(ledgerKey);
    if (!data)
        return {};
    return decodeCelebrationLedger(*data).value_or(CelebrationLedger{});
}

CelebrationLedger celebrationLedger() { return celebrationLedger(defaults()); }

void setCelebrationLedger(const CelebrationLedger& ledger)
{
    // Encoding a ledger cannot fail, so the key is always replaced.
    defaults().setData(ledgerKey, encodeCelebrationLedger(ledger));
}

std::optional<QString> sttProviderID() { return sttProviderSetting.read(); }
void setSttProviderID(const std::optional<QString>& value) { sttProviderSetting.write(value); }
std::optional<QString> cleanupProviderID() { return cleanupProviderSetting.read(); }
void setCleanupProviderID(const std::optional<QString>& value) { cleanupProviderSetting.write(value); }
std::optional<QString> localLanguage() { return localLanguageSetting.read(); }
void setLocalLanguage(const std::optional<QString>& value) { localLanguageSetting.write(value); }

QStringList dictionary() { return dictionarySetting.read(); }
void setDictionary(const QStringList& words) { dictionarySetting.write(words); }
QMap<QString, qint64> suggestionsPutOff() { return suggestionsPutOffSetting.read(); }
void setSuggestionsPutOff(const QMap<QString, qint64>& counts) { suggestionsPutOffSetting.write(counts); }

bool evalCaptureEnabled() { return evalCaptureSetting.read(); }
void setEvalCaptureEnabled(bool value) { evalCaptureSetting.write(value); }
qint64 historyDays() { return defaults().integer(historyDaysKey); }
void setHistoryDays(qint64 days) { defaults().setInteger(historyDaysKey, days); }
QList<Snippet> snippets() { return snippetsSetting.read(); }
void setSnippets(const QList<Snippet>& snippets) { snippetsSetting.write(snippets); }
bool keepAudio() { return keepAudioSetting.read(); }
void setKeepAudio(bool value) { keepAudioSetting.write(value); }
bool readScreen() { return readScreenSetting.read(); }
void setReadScreen(bool value) { readScreenSetting.write(value); }
CommandPersonalization commandPersonalization() { return personalizationSetting.read(); }
void setCommandPersonalization(const CommandPersonalization& value) { personalizationSetting.write(value); }
QList<SavedCommand> savedCommands() { return savedCommandsSetting.read(); }
void setSavedCommands(const QList<SavedCommand>& value) { savedCommandsSetting.write(value); }
bool commandFirstUseShown() { return commandFirstUseSetting.read(); }
void setCommandFirstUseShown(bool value) { commandFirstUseSetting.write(value); }
AnswerSpot answerSpot() { return answerSpotSetting.read(); }
void setAnswerSpot(AnswerSpot value) { answerSpotSetting.write(value); }

QMap<QString, QList<double>> answerPanelInsets()
{
    const auto stored = defaults().dictionary(QStringLiteral("commandAnswerPanelInsets"));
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
    defaults().setObject(QStringLiteral("commandAnswerPanelInsets"), object);
}

bool commandModeEnabled() { return commandModeSetting.read(); }
void setCommandModeEnabled(bool value) { commandModeSetting.write(value); }
bool contextAwareness() { return contextAwarenessSetting.read(); }
void setContextAwareness(bool value) { contextAwarenessSetting.write(value); }
bool noticeCorrections() { return noticeCorrectionsSetting.read(); }
void setNoticeCorrections(bool value) { noticeCorrectionsSetting.write(value); }

QList<FixRule> fixRules() { return fixRulesSetting.read(); }
void setFixRules(const QList<FixRule>& rules) { fixRulesSetting.write(rules); }

QSet<QString> learnedWords()
{
    const auto words = learnedWordsSetting.read();
    return QSet<QString>(words.begin(), words.end());
}

void setLearnedWords(const QSet<QString>& words)
{
    QStringList sorted(words.begin(), words.end());
    std::sort(sorted.begin(), sorted.end());
    learnedWordsSetting.write(sorted);
}

} // namespace tovik::TovikSettings
