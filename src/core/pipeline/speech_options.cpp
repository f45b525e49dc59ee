#include "core/pipeline/speech_options.h"

#include "core/audio/pcm.h"
#include "core/settings/tovik_settings.h"

namespace tovik {

STTOptions dictationSpeechOptions(const QString& microphone)
{
    return STTOptions{TovikSettings::vocabulary(), {QStringLiteral("en"), QStringLiteral("es")}, PCM::sampleRate, microphone};
}

} // namespace tovik
