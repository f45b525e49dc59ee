#pragma once

#include "app/reveal/chime_synth.h"
#include "core/insights/talker_profile.h"

#include <functional>
#include <optional>

namespace tovik::FoldChime {

using Voice = ChimeSynth::Voice;

// Sprinter: mallet; architect: piano; diplomat: electric piano; storyteller: harp.
Voice voiceFor(InsightsProfile::Kind kind);
// The note played for a voice's pitch: 40...60 (E2 to middle C), 50 when unknown.
int noteFor(std::optional<int> midi);

// Plays the reveal chime `after` seconds from now (at once when not positive), only while
// dictation sounds are on, outside a dry run (`dryRun`, a render's) and without reduced
// motion. A later call replaces a chime still waiting: of several quick calls only the
// last one sounds. The sound is synthesised on a worker as soon as it is scheduled; sounds
// turned off before it is due call it off.
void play(std::optional<int> midi, InsightsProfile::Kind kind, double after, bool dryRun = false);
// Renders the chime and plays it at once through the room, cutting one still ringing.
// No output device, or one that does not start, means no sound and no message.
void strike(int note, Voice voice);
bool hasPending();
// Calls off a chime still waiting.
void cancel();

// Tests: whether the desktop asks for reduced motion (none: the desktop's answer), and
// what a strike does instead of sounding (none: sound it).
void setReduceMotion(std::function<bool()> reduced);
void setStriker(std::function<void(int note, Voice voice)> striker);

} // namespace tovik::FoldChime
