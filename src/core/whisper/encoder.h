#pragma once

#include "core/whisper/log_mel.h"
#include "core/whisper/whisper_config.h"

#include <functional>
#include <vector>

namespace tovik::whisper {

class WhisperWeights;

// The encoder's output [frames][width] for the first 2 · frames mel frames (1500 frames
// being the full 30 s window): the two convolutions with GELU, the positions, the pre-norm
// layers and the final norm, all in f32. `goOn`, when given, is asked before each layer;
// false ends the encoding with an empty result.
std::vector<float> encode(const WhisperWeights& weights, const WhisperConfig& config, const LogMelSpectrogram& mel,
                          int frames, const std::function<bool()>& goOn = {});

} // namespace tovik::whisper
