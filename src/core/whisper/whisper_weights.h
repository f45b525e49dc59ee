#pragma once

#include "core/whisper/kernels.h"
#include "core/whisper/whisper_config.h"

#include <deque>
#include <span>
#include <vector>

namespace tovik::whisper {

class SafetensorsFile;
class ConvertedWeights;

// A linear layer's weights [out][in] (as the checkpoints store them), in f32 or in half
// precision, and its bias (null where the layer has none).
struct Linear {
    const float* weight = nullptr;
    const kernels::Half* half = nullptr;
    const float* bias = nullptr;
    int out = 0;
    int in = 0;
};

// y[rows][out] = x[rows][in] · weightᵀ + bias, on the kernel that fits the weights' precision.
void apply(const Linear& layer, const float* x, int rows, float* y);

struct Norm {
    const float* gamma = nullptr;
    const float* beta = nullptr;
};

struct Attention {
    Linear query, key, value, out;
};

struct EncoderLayer {
    Norm attentionNorm;
    Attention attention;
    Norm ffnNorm;
    Linear fc1, fc2;
};

struct DecoderLayer {
    Norm selfNorm;
    Attention self;
    Norm crossNorm;
    Attention cross;
    Norm ffnNorm;
    Linear fc1, fc2;
};

// The tensors the decoder reads once per token, converted to half precision for the f16
// engine: its self-attention, the cross-attention's query and output, the FFN, and the token
// embedding (also the output projection). The cross-attention's keys and values are computed
// once per utterance, on the f32 weights. In this order in the converted file.
std::vector<QString> halfTensorNames(const WhisperConfig& config);

// Every weight of a checkpoint, pointing into the mapped file where its F32 data is aligned
// (and into the converted file for the half-precision ones); F16 or unaligned tensors that
// are read as f32 are converted into memory held here.
class WhisperWeights {
public:
    // `halves` null: every weight in f32. The file's tensors must have been checked against
    // the configuration's table.
    WhisperWeights(const WhisperConfig& config, const SafetensorsFile& file, const ConvertedWeights* halves);
    WhisperWeights(const WhisperWeights&) = delete;
    WhisperWeights& operator=(const WhisperWeights&) = delete;

    // conv1 and conv2 as linear layers over im2col rows: weight [width][channels · 3].
    Linear conv1, conv2;
    const float* encoderPositions = nullptr; // [sourcePositions][width]
    std::vector<EncoderLayer> encoderLayers;
    Norm encoderNorm;

    Linear tokens; // [vocabulary][width], no bias
    const float* decoderPositions = nullptr; // [targetPositions][width]
    std::vector<DecoderLayer> decoderLayers;
    Norm decoderNorm;

    // Bytes of the weights the engine reads (mapped or held).
    std::size_t bytes() const { return m_bytes; }
    // The stretches of the model's file the weights point into (the rest is never read).
    const std::vector<std::span<const std::byte>>& mapped() const { return m_mapped; }

private:
    const float* floats(const QString& name);
    Linear linear(const QString& name, bool bias = true);
    Norm norm(const QString& name);
    Attention attention(const QString& name);

    const SafetensorsFile& m_file;
    const ConvertedWeights* m_halves;
    std::vector<QString> m_halfNames;
    std::deque<std::vector<float>> m_owned;
    std::size_t m_bytes = 0;
    std::vector<std::span<const std::byte>> m_mapped;
};

} // namespace tovik::whisper
