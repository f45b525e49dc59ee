#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>

#include "core/concurrency/task_context.h"
#include "core/settings/defaults_store.h"
#include "core/settings/setting_enums.h"
#include "core/settings/setting_keys.h"
#include "core/settings/setting_kinds.h"
#include "core/settings/settings_changes.h"

// The application's preferences. Every read goes to the store afresh and every write
// goes straight to it, from any thread; nothing is cached, so a change made anywhere
// (another process included) is seen by the next read everywhere, and announced on the
// main thread (observe()). A stored value of the wrong type reads as the setting's default.
namespace tovik::TovikSettings {

// A scoped scratch store, as withDefaults hands it to the tasks of its body.
struct Swapped {
    DefaultsStore defaults;
    bool operator==(const Swapped&) const = default;
};

// The store every setting reads and writes, chosen afresh on each access: the scratch
// store of a running withDefaults body; else the domain named by TOVIK_DEFAULTS_SUITE
// when set, non-empty and a valid name; else the application's standard domain.
DefaultsStore defaults();

// The domain withDefaults empties and lends out ("com.kelm.tovik.tests").
QString scratchDomain();

namespace detail {
std::recursive_mutex& scratchLock();
// Held while a withDefaults body runs: this process's bodies one at a time, and through a
// lock file beside the domain files other processes' bodies over the same folder too (two
// render runs at once would otherwise empty and fill each other's scratch store).
class ScratchHold {
public:
    ScratchHold();
    ~ScratchHold();
    ScratchHold(const ScratchHold&) = delete;
    ScratchHold& operator=(const ScratchHold&) = delete;
};
const TaskLocal<Swapped>& swapped();
// The store rules after the scratch store, over the given environment value and
// bundle identifier.
DefaultsStore chooseDefaults(const std::optional<QString>& suiteVariable, const QString& bundleIdentifier);
} // namespace detail

// Runs body with an empty scratch store in place of defaults() for the body and the
// tasks it starts; other threads keep the real store. Bodies run one at a time across
// the process and across processes sharing the settings folder (a body may nest another
// on its own thread). The scratch domain is
// emptied before and after, also when body throws; the body's result or error passes on.
template <class Body>
decltype(auto) withDefaults(Body&& body)
{
    const detail::ScratchHold hold;
    DefaultsStore::removePersistentDomain(scratchDomain());
    struct EmptyAfter {
        ~EmptyAfter() { DefaultsStore::removePersistentDomain(scratchDomain()); }
    } emptyAfter;
    return detail::swapped().withValue(Swapped{*DefaultsStore::named(scratchDomain())}, std::forward<Body>(body));
}

// --- The catalogue ------------------------------------------------------------------
// Each setting is a constant of its kind (setting_kinds.h): call it to read, and write
// it with its setter; observe() follows it. Settings whose values are kinds of a domain
// (command, seals, text) are declared beside those kinds, in the same namespace:
// core/command/command_settings.h, core/seals/seal_settings.h, core/text/text_settings.h.

inline constexpr EnumSetting<TriggerKey> triggerKey{SettingKeys::triggerKey, TriggerKey::fn};
// On Wayland without a compositor binding or portal: read the trigger from the key devices
// (where this user can read them). Never on unless the user turns it on.
inline constexpr BoolSetting readKeyDevices{SettingKeys::readKeyDevices, false};
void setReadKeyDevices(bool value);
void setTriggerKey(TriggerKey value);
inline constexpr EnumSetting<MicPreference> micPreference{SettingKeys::micPreference, MicPreference::builtIn};
void setMicPreference(MicPreference value);
// The unique id of the chosen input device; none removes the key.
inline constexpr OptionalStringSetting micDeviceUID{SettingKeys::micDeviceUID};
void setMicDeviceUID(const std::optional<QString>& value);

inline constexpr BoolSetting soundsEnabled{SettingKeys::soundsEnabled, true};
void setSoundsEnabled(bool value);
inline constexpr EnumSetting<SoundFamily> soundFamily{SettingKeys::soundFamily, SoundFamily::clear};
void setSoundFamily(SoundFamily value);

inline constexpr EnumSetting<PillFinish> pillFinish{SettingKeys::pillFinish, PillFinish::inSync};
void setPillFinish(PillFinish value);
inline constexpr EnumSetting<PillInk> pillInk{SettingKeys::pillInk, PillInk::white};
void setPillInk(PillInk value);
// When their own keys are absent, these two fall back on the old single key "pillStart".
inline constexpr MigratedEnumSetting<PillIntro> pillIntro{SettingKeys::pillIntro, PillIntro::rises,
                                                          SettingKeys::pillStart, u"none", PillIntro::none};
void setPillIntro(PillIntro value);
inline constexpr MigratedEnumSetting<PillWait> pillWait{SettingKeys::pillWait, PillWait::glow,
                                                        SettingKeys::pillStart, u"mirror", PillWait::line};
void setPillWait(PillWait value);
// Fixed: always serious and hidden; writes are ignored and store nothing.
inline constexpr FixedSetting<PillStyle> pillStyle{PillStyle::serious};
void setPillStyle(PillStyle value);
inline constexpr FixedSetting<PillIdleStyle> pillIdleStyle{PillIdleStyle::hidden};
void setPillIdleStyle(PillIdleStyle value);

inline constexpr BoolSetting celebrationsEnabled{SettingKeys::celebrationsEnabled, true};
void setCelebrationsEnabled(bool value);
inline constexpr EnumSetting<SealMoments> sealMoments{SettingKeys::sealMoments, SealMoments::everywhere};
void setSealMoments(SealMoments value);
inline constexpr BoolSetting sealMomentSound{SettingKeys::sealMomentSound, true};
void setSealMomentSound(bool value);

// Engine ids ("sttProvider", "cleanupProvider") and the on-device locale; none removes the key.
inline constexpr OptionalStringSetting sttProviderID{SettingKeys::sttProvider};
void setSttProviderID(const std::optional<QString>& value);
inline constexpr OptionalStringSetting cleanupProviderID{SettingKeys::cleanupProvider};
void setCleanupProviderID(const std::optional<QString>& value);
inline constexpr OptionalStringSetting localLanguage{SettingKeys::localLanguage};
void setLocalLanguage(const std::optional<QString>& value);
// The on-device engine's checkpoint, a hub repository id (none: the default for the on-device
// language), and a folder of the user's that holds its files (none: the hub's cache).
inline constexpr OptionalStringSetting onDeviceModel{SettingKeys::onDeviceModel};
void setOnDeviceModel(const std::optional<QString>& value);
inline constexpr OptionalStringSetting onDeviceModelFolder{SettingKeys::onDeviceModelFolder};
void setOnDeviceModelFolder(const std::optional<QString>& value);

inline constexpr WordListSetting dictionary{SettingKeys::dictionary};
void setDictionary(const QStringList& words);
// Declined dictionary suggestions: the lower-cased word and how often it had been seen.
inline constexpr WordCountSetting suggestionsPutOff{SettingKeys::dictionarySuggestionsPutOff};
void setSuggestionsPutOff(const QMap<QString, qint64>& counts);

inline constexpr double defaultCleanupCap = 1.5;
inline const QStringList defaultDictionary{};

// The time cap on cleanup, in seconds, kept only as the switch "cleanupCapOn": reads
// defaultCleanupCap when on (or absent) and none when off; writing a number switches it
// on, writing none switches it off.
inline constexpr SwitchedNumberSetting cleanupCap{SettingKeys::cleanupCapOn, defaultCleanupCap};
void setCleanupCap(std::optional<double> seconds);

inline constexpr BoolSetting evalCaptureEnabled{SettingKeys::evalCaptureEnabled, false};
void setEvalCaptureEnabled(bool value);
// 0 keeps the history for ever; N > 0 keeps N days; negative forgets it almost at once.
inline constexpr IntegerSetting historyDays{SettingKeys::historyDays};
void setHistoryDays(qint64 days);
inline constexpr BoolSetting keepAudio{SettingKeys::keepAudio, false};
void setKeepAudio(bool value);
inline constexpr BoolSetting commandModeEnabled{SettingKeys::commandModeEnabled, true};
void setCommandModeEnabled(bool value);
inline constexpr BoolSetting contextAwareness{SettingKeys::contextAwareness, true};
void setContextAwareness(bool value);
inline constexpr BoolSetting noticeCorrections{SettingKeys::noticeCorrections, true};
void setNoticeCorrections(bool value);

// Command mode: reading the front window, the first-use note, and where the answer card
// sits with its dragged positions per screen (the writing preferences and the saved
// commands are in core/command/command_settings.h).
inline constexpr BoolSetting readScreen{SettingKeys::commandReadScreen, true};
void setReadScreen(bool value);
inline constexpr BoolSetting commandFirstUseShown{SettingKeys::commandFirstUseShown, false};
void setCommandFirstUseShown(bool value);
inline constexpr EnumSetting<AnswerSpot> answerSpot{SettingKeys::commandAnswerSpot, AnswerSpot::right};
void setAnswerSpot(AnswerSpot value);
// Screen number to the card's inset; anything but an object of number arrays reads as empty.
QMap<QString, QList<double>> answerPanelInsets();
void setAnswerPanelInsets(const QMap<QString, QList<double>>& value);

// The words learned from corrections ("dictionaryLearned", stored as an array in sorted
// order; the replacement rules and the snippets are in core/text/text_settings.h).
inline constexpr WordSetSetting learnedWords{SettingKeys::dictionaryLearned};
void setLearnedWords(const QSet<QString>& words);

// --- Derived values -----------------------------------------------------------------

namespace detail {
QStringList readVocabulary();
bool readNoticingCorrections();
bool readReadingScreen();
std::optional<PillStyle> readStoredPillStyle();
} // namespace detail

// The key terms for the speech engines: dictionary words, then the written words of the
// fix rules, then the snippet triggers; the first spelling of each word (ignoring case) wins.
inline constexpr DerivedSetting<QStringList> vocabulary{
    &detail::readVocabulary, {&SettingKeys::dictionary, &SettingKeys::fixRules, &SettingKeys::snippets}};
// Correction noticing needs both its own switch and context awareness.
inline constexpr DerivedSetting<bool> noticingCorrections{
    &detail::readNoticingCorrections, {&SettingKeys::noticeCorrections, &SettingKeys::contextAwareness}};
// Command mode reads the screen only while context awareness is on too.
inline constexpr DerivedSetting<bool> readingScreen{
    &detail::readReadingScreen, {&SettingKeys::commandReadScreen, &SettingKeys::contextAwareness}};
// The old stored "pillStyle", none when absent or naming no case.
inline constexpr DerivedSetting<std::optional<PillStyle>> storedPillStyle{&detail::readStoredPillStyle,
                                                                          {&SettingKeys::pillStyle}};

// --- Observing ----------------------------------------------------------------------

// Calls fn on the main thread whenever one of the settings may have changed (one of the
// keys they read was written, here or by another process), for as long as context lives.
template <class... Settings>
QMetaObject::Connection observe(const QObject* context, std::function<void()> fn, const Settings&... settings)
{
    QStringList keys;
    (keys.append(settings.keys()), ...);
    return SettingsChanges::observe(keys, context, std::move(fn));
}

// --- Migrations ---------------------------------------------------------------------

// One-time move to the current profile schedule: drops the old "profile.seenEdition",
// clears the ledger's profile baseline and its waiting profile moves, and marks
// "profile.scheduleVersion" = 2. Runs once; later calls change nothing.
void adoptProfileSchedule(const DefaultsStore& store);

} // namespace tovik::TovikSettings
