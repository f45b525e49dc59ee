#pragma once

#include "core/audio/pcm.h"

#include <QByteArray>
#include <cstdint>

namespace tovik::OpenAITranscribeAPI {

// Linear interpolation of 16-bit mono PCM from inRate to outRate, chunk by chunk: the
// output over any split of the input is the same as for the whole input at once. An
// output sample that needs an input sample not yet given waits for the next chunk.
struct LinearResampler {
    int inRate = PCM::sampleRate; // never 0
    int outRate = 24000;
    std::int16_t last = 0; // the previous chunk's final sample
    std::int64_t consumed = 0;
    std::int64_t produced = 0;

    QByteArray process(const QByteArray& pcm);

    bool operator==(const LinearResampler&) const = default;
};

} // namespace tovik::OpenAITranscribeAPI
