#pragma once

#include "app/pill/pill_note.h"

// The pill and notice texts of command mode's failures.
namespace tovik::CommandNotes {

// "Couldn’t hear that": the instruction came back empty.
PillNote::Note instructionUnheard();
// Too long: the selection or instruction (answerCutOff false), or the answer (true).
PillNote::Note tooLong(bool answerCutOff, bool rewriting);
PillNote::Note noConnection(bool rewriting);
PillNote::Note failed(bool rewriting);
// Command mode needs the user signed in or their own OpenAI key.
PillNote::Note needsAccount();
// Why an instruction came back without words, from the transcription's error: no
// connection, or no account or key; none when it was simply not heard.
std::optional<PillNote::Note> unheardBecause(const std::optional<QString>& error, bool rewriting);

} // namespace tovik::CommandNotes
