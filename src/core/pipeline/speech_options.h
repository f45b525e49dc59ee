#pragma once

#include "core/providers/stt_options.h"

#include <QString>

namespace tovik {

// What every dictation's speech goes to an engine with: the user's vocabulary, the
// languages the program hints ("en", "es"), the recorded PCM's rate, and the microphone
// when it is known. The live stream, the recovery after it and the retry queue all ask here.
STTOptions dictationSpeechOptions(const QString& microphone = {});

} // namespace tovik
