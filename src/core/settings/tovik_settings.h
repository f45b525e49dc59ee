#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>

#include "core/concurrency/task_context.h"
#include "core/command/command_personalization.h"
#include "core/command/saved_command.h"
#include "core/seals/celebration_ledger.h"
#include "core/settings/defaults_store.h"
#include "core/settings/setting_enums.h"
#include "core/text/fix_rule.h"
#include "core/text/snippet.h"

// The application's preferences. Every read goes to the store afresh and every write
// goes straight to it, from any thread; nothing is cached, so a change made anywhere
// is seen by the next read everywhere. A stored value of the wrong type reads as the
// setting's default.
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
const TaskLocal<Swapped>& swapped();
// The store rules after the scratch store, over the given environment value and
// bundle identifier.
DefaultsStore chooseDefaults(const std::optional<QString>& suiteVariable, const QString& bundleIdentifier);
} // namespace detail

// Runs body with an empty scratch store in place of defaults() for the body and the
// tasks it starts; other threads keep the real store. Bodies run one at a time across
// the process (a body may nest another on its own thread). The scratch domain is
// emptied before and after, also when body throws; the body's result or error passes on.
template <class Body>
decltype(auto) withDefaults(Body&& body)
{
    std::lock_guard lock(detail::scratchLock());
    DefaultsStore::removePersistentDomain(scratchDomain());
    struct EmptyAfter {
        ~EmptyAfter() { DefaultsStore::removePersistentDomain(scratchDomain()); }
    } emptyAfter;
    return detail::swapped().withValue(Swapped{*DefaultsStore::named(scratchDomain())}, std::forward<Body>(body));
}

// --- The catalogue ------------------------------------------------------------------

TriggerKey triggerKey();
void setTriggerKey(TriggerKey value);
MicPreference micPreference();
void setMicPreference(MicPreference value);
// The unique id of the chosen input device; none removes the key.
std::optional<QString> micDeviceUID();
void setMicDeviceUID(const std::optional<QString>& value);

bool soundsEnabled();
void setSoundsEnabled(bool value);
SoundFamily soundFamily();
void setSoundFamily(SoundFamily value);

PillFinish pillFinish();
void setPillFinish(PillFinish value);
PillInk pillInk();
void setPillInk(PillInk value);
// When their own keys are absent, these two fall back on the old single key "pillStart".
PillIntro pillIntro();
void setPillIntro(PillIntro value);
PillWait pillWait();
void setPillWait(PillWait value);
// Fixed: always serious and hidden; writes are ignored and store nothing.
PillStyle pillStyle();
void setPillStyle(PillStyle value);
PillIdleStyle pillIdleStyle();
void setPillIdleStyle(PillIdleStyle value);
// The old stored "pillStyle", none when absent or naming no case.
std::optional<PillStyle> storedPillStyle();

bool celebrationsEnabled();
void setCelebrationsEnabled(bool value);
SealMoments sealMoments();
void setSealMoments(SealMoments value);
bool sealMomentSound();
void setSealMomentSound(bool value);
CelebrationLedger celebrationLedger();
void setCelebrationLedger(const CelebrationLedger& ledger);
// The ledger stored in the given store; a fresh ledger when absent or unreadable.
CelebrationLedger celebrationLedger(const DefaultsStore& store);

// Engine ids ("sttProvider", "cleanupProvider") and the on-device locale; none removes the key.
std::optional<QString> sttProviderID();
void setSttProviderID(const std::optional<QString>& value);
std::optional<QString> cleanupProviderID();
void setCleanupProviderID(const std::optional<QString>& value);
std::optional<QString> localLanguage();
void setLocalLanguage(const std::optional<QString>& value);

QStringList dictionary();
void setDictionary(const QStringList& words);
// Declined dictionary suggestions: the lower-cased word and how often it had been seen.
QMap<QString, qint64> suggestionsPutOff();
void setSuggestionsPutOff(const QMap<QString, qint64>& counts);

// The time cap on cleanup, in seconds, kept only as the switch "cleanupCapOn": reads
// defaultCleanupCap when on (or absent) and none when off; writing a number switches it
// on, writing none switches it off.
std::optional<double> cleanupCap();
void setCleanupCap(std::optional<double> seconds);

bool evalCaptureEnabled();
void setEvalCaptureEnabled(bool value);
// 0 keeps the history for ever; N > 0 keeps N days; negative forgets it almost at once.
qint64 historyDays();
void setHistoryDays(qint64 days);
QList<Snippet> snippets();
void setSnippets(const QList<Snippet>& snippets);
bool keepAudio();
void setKeepAudio(bool value);
bool commandModeEnabled();
void setCommandModeEnabled(bool value);
bool contextAwareness();
void setContextAwareness(bool value);
bool noticeCorrections();
void setNoticeCorrections(bool value);

// Command mode: reading the front window ("commandReadScreen"), the writing preferences,
// the saved commands (the starters when absent or unreadable), the first-use note, and
// where the answer card sits with its dragged positions per screen.
bool readScreen();
void setReadScreen(bool value);
CommandPersonalization commandPersonalization();
void setCommandPersonalization(const CommandPersonalization& value);
QList<SavedCommand> savedCommands();
void setSavedCommands(const QList<SavedCommand>& value);
bool commandFirstUseShown();
void setCommandFirstUseShown(bool value);
AnswerSpot answerSpot();
void setAnswerSpot(AnswerSpot value);
QMap<QString, QList<double>> answerPanelInsets();
void setAnswerPanelInsets(const QMap<QString, QList<double>>& value);

// The user's replacement rules ("fixRules") and the words learned from corrections
// ("dictionaryLearned", stored as an array in sorted order).
QList<FixRule> fixRules();
void setFixRules(const QList<FixRule>& rules);
QSet<QString> learnedWords();
void setLearnedWords(const QSet<QString>& words);

// --- Derived values -----------------------------------------------------------------

inline constexpr double defaultCleanupCap = 1.5;
inline const QStringList defaultDictionary{};

// The key terms for the speech engines: dictionary words, then the written words of the
// fix rules, then the snippet triggers; the first spelling of each word (ignoring case) wins.
QStringList vocabulary();
// Correction noticing needs both its own switch and context awareness.
bool noticingCorrections();
// Command mode reads the screen only while context awareness is on too.
bool readingScreen();

// --- Migrations ---------------------------------------------------------------------

// One-time move to the current profile schedule: drops the old "profile.seenEdition",
// clears the ledger's profile baseline and its waiting profile moves, and marks
// "profile.scheduleVersion" = 2. Runs once; later calls change nothing.
void adoptProfileSchedule(const DefaultsStore& store);

} // namespace tovik::TovikSettings
