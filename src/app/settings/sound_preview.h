#pragma once

namespace tovik::SoundPreview {

// Plays the chosen family's start cue now (its own sound file, whatever
// "useOtherAppSounds" says) and, with the finish, its stop cue 0.9 seconds later. A new
// preview cancels the finish still waiting and cuts off a stop cue still sounding; with
// sounds off it is silent. One pending finish for the whole process. Main thread only.
void play(bool withFinish);

inline constexpr double finishDelay = 0.9;

} // namespace tovik::SoundPreview
