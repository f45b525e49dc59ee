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

} // namespace tovik::CommandNotes
