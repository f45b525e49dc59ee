#include "core/whisper/encoder.h"

#include "core/whisper/kernels.h"
#include "core/whisper/whisper_weights.h"

#include <cmath>

namespace tovik::whisper {

namespace {

// A kernel-3 convolution with padding 1 as im2col rows: rows[t][c · 3 + j] = in(c, t·stride + j − 1).
template<typename In>
std::vector<float> convolutionRows(int outFrames, int inFrames, int channels, int stride, In in)
{
    std::vector<float> rows(std::size_t(outFrames) * channels * 3);
    kernels::parallelFor(std::size_t(outFrames), 16, [&](std::size_t begin, std::size_t end) {
        for (std::size_t t = begin; t < end; ++t) {
            float* row = rows.data() + t * std::size_t(channels) * 3;
            for (int c = 0; c < channels; ++c)
                for (int j = 0; j < 3; ++j) {
                    const int frame = int(t) * stride + j - 1;
                    row[c * 3 + j] = frame >= 0 && frame < inFrames ? in(c, frame) : 0.0f;
                }
        }
    });
    return rows;
}

// Full (not causal) self-attention of the frames: y = out(softmax(q·kᵀ/√d_head)·v).
void encoderAttention(const Attention& attention, const float* x, int frames, int width, int heads, float* y)
{
    const std::size_t size = std::size_t(frames) * width;
    std::vector<float> q(size), k(size), v(size), context(size);
    apply(attention.query, x, frames, q.data());
    apply(attention.key, x, frames, k.data());
    apply(attention.value, x, frames, v.data());
    const int headWidth = width / heads;
    const float scale = 1.0f / std::sqrt(float(headWidth));
    std::vector<float> scores(std::size_t(frames) * frames);
    for (int h = 0; h < heads; ++h) {
        const int at = h * headWidth;
        kernels::gemm(false, true, frames, frames, headWidth, scale, q.data() + at, width, k.data() + at, width, 0.0f,
                      scores.data(), frames);
        kernels::softmax(scores.data(), frames, frames);
        kernels::gemm(false, false, frames, headWidth, frames, 1.0f, scores.data(), frames, v.data() + at, width, 0.0f,
                      context.data() + at, width);
    }
    apply(attention.out, context.data(), frames, y);
}

} // namespace

std::vector<float> encode(const WhisperWeights& weights, const WhisperConfig& config, const LogMelSpectrogram& mel,
                          int frames, const std::function<bool()>& goOn)
{
    const int width = config.width;
    const int melFrames = 2 * frames;
    const std::size_t size = std::size_t(frames) * width;

    const std::vector<float> melRows = convolutionRows(melFrames, mel.frames, mel.mels, 1,
                                                       [&](int c, int frame) { return mel.at(c, frame); });
    std::vector<float> first(std::size_t(melFrames) * width);
    apply(weights.conv1, melRows.data(), melFrames, first.data());
    kernels::gelu(first.data(), first.size());

    const std::vector<float> firstRows = convolutionRows(
        frames, melFrames, width, 2, [&](int c, int frame) { return first[std::size_t(frame) * width + c]; });
    std::vector<float> x(size);
    apply(weights.conv2, firstRows.data(), frames, x.data());
    kernels::gelu(x.data(), x.size());
    kernels::add(x.data(), weights.encoderPositions, size);

    std::vector<float> normed(size), out(size);
    std::vector<float> hidden(std::size_t(frames) * config.encoderFfn);
    for (const EncoderLayer& layer : weights.encoderLayers) {
        if (goOn && !goOn())
            return {};
        kernels::layerNorm(x.data(), normed.data(), frames, width, layer.attentionNorm.gamma, layer.attentionNorm.beta);
        encoderAttention(layer.attention, normed.data(), frames, width, config.encoderHeads, out.data());
        kernels::add(x.data(), out.data(), size);

        kernels::layerNorm(x.data(), normed.data(), frames, width, layer.ffnNorm.gamma, layer.ffnNorm.beta);
        apply(layer.fc1, normed.data(), frames, hidden.data());
        kernels::gelu(hidden.data(), hidden.size());
        apply(layer.fc2, hidden.data(), frames, out.data());
        kernels::add(x.data(), out.data(), size);
    }
    kernels::layerNorm(x.data(), frames, width, weights.encoderNorm.gamma, weights.encoderNorm.beta);
    return x;
}

} // namespace tovik::whisper
