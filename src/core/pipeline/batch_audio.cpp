#include "core/pipeline/batch_audio.h"

#include "core/pipeline/vad.h"
#include "core/providers/stt_registry.h"

namespace tovik::BatchAudio {

QByteArray forEngine(const QByteArray& pcm, const std::optional<QString>& engineID)
{
    if (engineID == Providers::localSTT)
        return pcm;
    return VAD::compact(pcm, 0.3, 1.5);
}

} // namespace tovik::BatchAudio
