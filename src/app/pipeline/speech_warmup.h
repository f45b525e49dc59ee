#pragma once

namespace tovik::SpeechWarmup {

// Gets the on-device engine ready in the background when it is the one dictations will use
// now (the Whisper model loads on the engine's own thread, pocketsphinx on a worker), so
// that the first press after the start waits no longer than the ones after it. Returns at
// once; nothing when a cloud engine takes the dictations. Safe to call again.
void start();

// Does the same each time another on-device model is there to use (a download ends, another
// checkpoint or a folder is chosen), so the first press after it does not wait for its load.
void followModels();

} // namespace tovik::SpeechWarmup
