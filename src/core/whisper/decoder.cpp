#include "core/whisper/decoder.h"

#include "core/whisper/kernels.h"
#include "core/whisper/whisper_weights.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tovik::whisper {

namespace {

// softmax(q·kᵀ/√d_head)·v per head over `keys` rows; row i sees keys [0, visible + i] when
// causal (`visible` keys precede the rows), all of them otherwise.
void attend(const float* q, int rows, const float* k, const float* v, int keys, int width, int heads, int visible,
            bool causal, float* context)
{
    const int headWidth = width / heads;
    const float scale = 1.0f / std::sqrt(float(headWidth));
    std::vector<float> scores(std::size_t(rows) * keys);
    for (int h = 0; h < heads; ++h) {
        const int at = h * headWidth;
        kernels::gemm(false, true, rows, keys, headWidth, scale, q + at, width, k + at, width, 0.0f, scores.data(),
                      keys);
        if (causal)
            for (int i = 0; i < rows; ++i)
                for (int j = visible + i + 1; j < keys; ++j)
                    scores[std::size_t(i) * keys + j] = -std::numeric_limits<float>::infinity();
        kernels::softmax(scores.data(), rows, keys);
        kernels::gemm(false, false, rows, headWidth, keys, 1.0f, scores.data(), keys, v + at, width, 0.0f,
                      context + at, width);
    }
}

} // namespace

DecoderSession::DecoderSession(const WhisperWeights& weights, const WhisperConfig& config,
                               std::span<const float> encoded, int frames)
    : m_weights(weights)
    , m_config(config)
    , m_frames(frames)
{
    const std::size_t crossSize = std::size_t(frames) * config.width;
    const std::size_t cacheSize = std::size_t(config.targetPositions) * config.width;
    for (const DecoderLayer& layer : weights.decoderLayers) {
        apply(layer.cross.key, encoded.data(), frames, m_crossKeys.emplace_back(crossSize).data());
        apply(layer.cross.value, encoded.data(), frames, m_crossValues.emplace_back(crossSize).data());
        m_keys.emplace_back(cacheSize);
        m_values.emplace_back(cacheSize);
    }
}

void DecoderSession::embed(std::span<const int> tokens, float* x) const
{
    const int width = m_config.width;
    const Linear& table = m_weights.tokens;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        float* row = x + i * width;
        const std::size_t at = std::size_t(tokens[i]) * width;
        if (table.half)
            kernels::toFloat({table.half + at, std::size_t(width)}, row);
        else
            std::memcpy(row, table.weight + at, width * sizeof(float));
        kernels::add(row, m_weights.decoderPositions + std::size_t(m_position + int(i)) * width, width);
    }
}

void DecoderSession::selfAttention(int layer, const float* x, int rows, float* y)
{
    const Attention& attention = m_weights.decoderLayers[std::size_t(layer)].self;
    const int width = m_config.width;
    std::vector<float> q(std::size_t(rows) * width), context(std::size_t(rows) * width);
    float* keys = m_keys[std::size_t(layer)].data();
    float* values = m_values[std::size_t(layer)].data();
    apply(attention.query, x, rows, q.data());
    apply(attention.key, x, rows, keys + std::size_t(m_position) * width);
    apply(attention.value, x, rows, values + std::size_t(m_position) * width);
    attend(q.data(), rows, keys, values, m_position + rows, width, m_config.decoderHeads, m_position, true,
           context.data());
    apply(attention.out, context.data(), rows, y);
}

void DecoderSession::crossAttention(int layer, const float* x, int rows, float* y)
{
    const Attention& attention = m_weights.decoderLayers[std::size_t(layer)].cross;
    const int width = m_config.width;
    std::vector<float> q(std::size_t(rows) * width), context(std::size_t(rows) * width);
    apply(attention.query, x, rows, q.data());
    attend(q.data(), rows, m_crossKeys[std::size_t(layer)].data(), m_crossValues[std::size_t(layer)].data(), m_frames,
           width, m_config.decoderHeads, 0, false, context.data());
    apply(attention.out, context.data(), rows, y);
}

const std::vector<float>& DecoderSession::feed(std::span<const int> tokens)
{
    const int rows = int(tokens.size());
    const int width = m_config.width;
    const std::size_t size = std::size_t(rows) * width;
    std::vector<float> x(size), normed(size), out(size), hidden(std::size_t(rows) * m_config.decoderFfn);
    embed(tokens, x.data());
    for (int i = 0; i < int(m_weights.decoderLayers.size()); ++i) {
        const DecoderLayer& layer = m_weights.decoderLayers[std::size_t(i)];
        kernels::layerNorm(x.data(), normed.data(), rows, width, layer.selfNorm.gamma, layer.selfNorm.beta);
        selfAttention(i, normed.data(), rows, out.data());
        kernels::add(x.data(), out.data(), size);

        kernels::layerNorm(x.data(), normed.data(), rows, width, layer.crossNorm.gamma, layer.crossNorm.beta);
        crossAttention(i, normed.data(), rows, out.data());
        kernels::add(x.data(), out.data(), size);

        kernels::layerNorm(x.data(), normed.data(), rows, width, layer.ffnNorm.gamma, layer.ffnNorm.beta);
        apply(layer.fc1, normed.data(), rows, hidden.data());
        kernels::gelu(hidden.data(), hidden.size());
        apply(layer.fc2, hidden.data(), rows, out.data());
        kernels::add(x.data(), out.data(), size);
    }
    m_position += rows;
    m_hidden.resize(size);
    kernels::layerNorm(x.data(), m_hidden.data(), rows, width, m_weights.decoderNorm.gamma, m_weights.decoderNorm.beta);
    return m_hidden;
}

void DecoderSession::logits(const float* hidden, float* out) const
{
    apply(m_weights.tokens, hidden, 1, out);
}

void DecoderSession::logits(const float* hidden, int rows, float* out) const
{
    apply(m_weights.tokens, hidden, rows, out);
}

void DecoderSession::rewind(int position)
{
    m_position = std::clamp(position, 0, m_position);
}

} // namespace tovik::whisper
