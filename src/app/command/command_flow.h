#pragma once

#include "app/pipeline/command_selection.h"

#include <QString>
#include <functional>
#include <optional>

// The decisions of a command run, apart from its effects: each takes what the run has
// learnt so far and says where it goes next. CommandController::process is the thin
// coroutine around them that listens, copies, reads, asks, places, shows and saves.
namespace tovik::CommandFlow {

// Right after the keys are let go.
enum class Start {
    unheard,       // no speech in the recording
    passwordField, // the field (then or now) is a password field
    followUp,      // rework the last change
    run,
};
Start start(bool speech, bool secureField, bool followUp);

// While the instruction is transcribed: whether the screen is read for context (a rewrite
// has its selection; the user allows reading the screen and context; the application is known).
struct ScreenFacts {
    bool rewriting = false;
    bool readScreen = false;
    bool contextAwareness = false;
    bool knownApp = false;
};
bool readsScreen(const ScreenFacts& facts);

// Once the instruction is heard, from the selection decision and the trimmed transcript.
struct Instruction {
    enum class Stop {
        none,
        unsure,  // could not tell whether text is selected, and the instruction needs to know
        unheard, // nothing came back
    };
    Stop stop = Stop::none;
    std::optional<QString> selection; // the text to rewrite; none for a write
    bool unsureQuestion = false;      // unsure, but a question is answered in the card anyway
    QString sourceWords;              // added to the selection source
};
Instruction instruction(const CommandSelection::Decision& decision, const std::optional<QString>& heard);

// Before the request: bound for the answer card from the start, or stopped because the
// window the instruction is about shared no text.
struct Route {
    bool panelFirst = false;
    bool panelFollowUp = false; // a question to the open card carries its conversation
    bool screenUnread = false;  // stop: the instruction is about a window that shared nothing
    QString sourceWords;
};
struct RouteFacts {
    bool unsureQuestion = false;
    bool selected = false;
    bool fieldEditable = false;
    QString instruction;
    bool cardShowing = false;
    bool screenRead = false; // the screen was read (and maybe found nothing)
    bool screenFound = false;
};
Route route(const RouteFacts& facts);

// What is sent beside the instruction: the clipboard when the instruction names it, else
// what the screen shows when it was asked for.
enum class Context { none, clipboard, screen };
Context context(bool namesClipboard, bool screenAsked);
// The source words of that context, once it is known whether anything was found.
QString contextWords(Context context, bool found);

// Whether the draft in the field is read for a question about it: nothing selected, no
// clipboard named, the screen and context allowed, and an editable field that hides nothing.
struct DraftFacts {
    bool selected = false;
    bool namesClipboard = false;
    bool readScreen = false;
    bool contextAwareness = false;
    bool hasElement = false;
    bool editable = false; // known to be editable, not merely maybe
    QString instruction;
    std::function<bool()> secure; // asked last, only when all else holds
};
bool readsDraft(const DraftFacts& facts);

// Where the model's reply goes.
enum class Destination { card, unchanged, field };
struct DestinationFacts {
    bool panelFirst = false;
    bool selected = false;
    bool after = false; // the reply is to be added after the text
    bool fieldEditable = false;
    QString instruction;
    bool terminal = false;
    bool unchanged = false;
};
Destination destination(const DestinationFacts& facts);

// Whether the answer card offers to put its answer in the field: the field takes text, the
// instruction was no question asked unsure of the selection, and nothing selected is replaced
// (a terminal only ever gets text added).
struct CardFacts {
    bool fieldEditable = false;
    bool unsureQuestion = false;
    bool selected = false;
    bool terminal = false;
};
bool cardInserts(const CardFacts& facts);

} // namespace tovik::CommandFlow
