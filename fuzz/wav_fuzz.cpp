// The WAV readers: the general one with its conversion to 16 kHz mono, and the 16-bit one
// with the voice statistics of the "--analyze-voice" tool.
#include "fuzz_support.h"

#include "core/audio/pcm.h"
#include "core/pipeline/audio_file.h"
#include "core/pipeline/voice_analysis.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QByteArray input = fuzz::bytes(data, size);
    try {
        const std::vector<float> samples = AudioFile::mono16k(input, QStringLiteral("fuzz.wav"));
        // Work is bounded by the data: never more than twice the samples present.
        fuzz::require(samples.size() <= 2 * std::size_t(input.size()) + 2);
    } catch (const AudioFile::ReadError&) {
    }
    if (const auto decoded = PCM::pcmFromWAV(input)) {
        (void)PCM::duration(decoded->pcm, decoded->sampleRate > 0 ? decoded->sampleRate : 1);
        (void)VoiceAnalysis::analyze(decoded->pcm);
    }
    return 0;
}
