#pragma once

#include <span>
#include <vector>

namespace tovik::whisper {

inline constexpr int sampleRate = 16000;
inline constexpr int hopLength = 160;
inline constexpr int fftLength = 400;
// The model's input window: 30 s, 3,000 frames of 10 ms.
inline constexpr int windowSamples = 480000;
inline constexpr int windowFrames = 3000;

// Mel bins by frame, row-major: values[mel * frames + frame].
struct LogMelSpectrogram {
    int mels = 0;
    int frames = 0;
    std::vector<float> values;

    float at(int mel, int frame) const { return values[static_cast<std::size_t>(mel) * frames + frame]; }
};

// The log-mel spectrogram of one 30 s window exactly as the reference feature extractor
// computes it (the samples zero-padded to 30 s, a periodic Hann window, centred frames with
// reflected edges, the last frame dropped, Slaney mel filters, log10 floored at the
// window's maximum less 8, then (x + 4) / 4), cut to its first `frames` frames. Samples
// past 30 s are ignored (the caller splits longer audio). Only the frames that touch audio
// are transformed; the rest take the floor value the reference gives silence.
LogMelSpectrogram logMel(std::span<const float> samples, int mels = 80, int frames = windowFrames);

// The Slaney-normalised mel filter bank, row-major [mels][fftLength / 2 + 1].
const std::vector<float>& melFilters(int mels);

} // namespace tovik::whisper
