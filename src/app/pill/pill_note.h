#pragma once

#include "core/providers/pill_note_network.h"

#include <QString>
#include <optional>

// The notes of the pill and the notice cards: a title, one sentence and at most one fix.
namespace tovik::PillNote {

enum class Action { microphone, microphoneAccess, speechRecognitionAccess, accessibilityAccess, signIn };

QString rawValue(Action action);
std::optional<Action> actionFromRaw(const QString& raw);
QString fixLabel(Action action); // the button of a notice card ("Choose mic", "Open settings", "Sign in")

struct Note {
    QString title;
    QString detail;
    std::optional<Action> action;

    bool operator==(const Note&) const = default;
};

Note microphoneUnavailable();
Note microphoneNotAllowed();
Note signedOut();
Note noConnection();
Note speechServiceFailed();
Note speechNotAllowed();
Note accessibilityOff();
Note bluetoothSlow();
Note instructionUnheard();
Note selectionTooLong();
Note instructionTooLong();

// Command-mode failures; `rewriting` is a change of the selection, else new text at the cursor.
Note commandOffline(bool rewriting);
Note answerTooLong(bool rewriting);
Note commandTooLong(bool answerCutOff, bool rewriting);
Note commandFailed(bool rewriting);

// The note for a dictation that produced no text, from its error text.
Note dictationFailed(const std::optional<QString>& error);

} // namespace tovik::PillNote
