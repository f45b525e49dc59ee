#pragma once

#include "app/insertion/clipboard_watch.h"
#include "app/insertion/inserter.h"
#include "app/pipeline/command_selection.h"
#include "core/cleanup/cleaner.h"
#include "core/pipeline/vad.h"

#include <QString>
#include <functional>
#include <optional>

// The decisions of a dictation's processing, apart from its effects: each takes what the
// processing has learnt so far and says where it goes next. DictationController::process
// is the thin coroutine around them that transcribes, cleans, finishes, inserts and saves.
namespace tovik::DictationFlow {

// What becomes of a take once its recording has stopped.
enum class Take {
    none,    // never released (cancelled on the way): nothing to do
    command, // command mode takes it over
    dictation,
};
Take take(bool released, bool command);

// Whether the take's audio is kept on disk: held until its row is written (a process killed
// on the way offers it at the next start), and kept for a retry when nothing heard it. Never
// for a capture, nor for a password field, whose retry would put its text on the clipboard.
bool keepsAudio(bool capturing, const std::function<bool()>& secure);

// What the speech detection found in the take.
enum class Speech {
    none,
    quiet, // heard only on the quiet look
    heard,
};
Speech speech(const VAD::Detection& detection);

// The transcription's engines, in the order they are tried: the live stream only has to be
// finished; a recovery run sends the recording as the batch roads do; the on-device engine
// hears a dictation (never a command) after a network failure.
enum class Engine { stream, recovery, onDevice, none };
Engine firstEngine(bool streaming);
Engine fallBack(Engine failed, bool command);

// The one cleanup of a transcript.
enum class Cleanup {
    snippet, // the whole transcript is a snippet's trigger: its text as it is
    rules,   // heard on this machine (offline): the local rules alone
    cleaner, // the cleaner, with its model when it has one
};
Cleanup cleanup(bool wholeMatch, bool offline);
// Whether the fitting adjusts the case of the cleaned text: it does where no model wrote it.
bool adjustsCase(Cleaner::Path path);

// The roads a heard dictation ends on, each with its record and its word to the user.
enum class Road {
    noTranscript, // no engine heard it: the failure is told
    capture,      // a capture sink takes it instead of a field
    empty,        // the cleanup left nothing to type
    held,         // a command offer in a terminal: not typed, kept in History
    inserted,     // the insertion ran: pasted, copied, or refused by a password field
};
// Once cleaned: a capture, nothing to type, or on to the field (inserted).
Road cleaned(bool capturing, bool empty);

// Whether a dictation may have sounded like a command over a selection.
struct HintFacts {
    bool wholeMatch = false;
    bool commandMode = false; // command mode is switched on
    bool soundsLikeCommand = false;
    bool startKnown = false;           // the focus at the key-down was read
    std::function<bool()> startSecure; // asked only when all above holds
    bool noticeAllowed = false;        // the hint's notice is under its cap
};
bool hints(const HintFacts& facts);

// What the hint does with the key-down focus's selection.
enum class Hint {
    none,
    offer, // accessibility read a selection: the offer is made on it
    copy,  // the selection is copied to learn it
};
struct SelectionFacts {
    bool selected = false;            // accessibility read a selection that is not blank
    bool samePlace = false;           // the release's focus is in the key-down's process
    std::function<bool()> shouldCopy; // asked last, only when all else holds
};
Hint hint(const SelectionFacts& facts);
// The selection a copy learnt: one the watch did not see answered by someone else, and only
// a rewrite's.
std::optional<QString> copiedSelection(ClipboardWatch::Verdict verdict, const CommandSelection::Decision& decision);

// How the finished text goes in.
enum class Insertion {
    held,        // a command offer in a terminal: typed only once the user runs it
    afterAnswer, // the window did not answer at the release: asked again once it does
    now,
};
Insertion insertion(bool terminalOffer, bool unanswered);

// What the insertion came to. The inserter types nothing into a password field and keeps
// the text off the shared clipboard, where clipboard managers would record it.
struct Outcome {
    Inserter::Mode mode = Inserter::Mode::copied;
    bool refused = false; // a password field: nothing typed, nothing copied
    bool keptOff = false; // a field that may take a password never read it: nothing copied
    bool copy = false;    // the paste was not posted: the text is copied instead
};
// A paste that was not posted becomes a copy, unless refused or kept off the clipboard.
Outcome outcome(Inserter::Mode mode, bool secure, const std::function<bool()>& keptOffClipboard);

// What the pill (or a notice) says once the text went in.
enum class Word {
    none,             // the pill said "inserted" at the dispatch already
    passwordRefused,  // "Nothing typed into a password field"
    inserted,
    unconfirmed,      // the window read a paste it cannot confirm; the text is not on the clipboard
    keptInHistory,    // nothing reached a clipboard other applications read
    copied,           // copied, with the paste key's hint
    accessibilityOff, // copied, and the notice says why nothing was pasted
};
struct WordFacts {
    Outcome outcome;
    bool finishShown = false;
    std::function<bool()> clipboardHoldsText; // the user's clipboard (one other applications read) holds the finished text
    std::function<bool()> reachesOtherApps;   // the clipboard is one other applications read
    std::function<bool()> trusted;            // accessibility is allowed
};
Word word(const WordFacts& facts);

// Whether the field is looked at again later for the user's corrections of a pasted text.
struct CorrectionFacts {
    bool pasted = false;
    bool noticeCorrections = false;
    bool contextAwareness = false;
    bool element = false; // the field has an accessibility element
    bool secure = false;
    bool stored = false; // the record is in History
};
bool watchesCorrections(const CorrectionFacts& facts);

} // namespace tovik::DictationFlow
