#pragma once

#include "core/whisper/whisper_config.h"

#include <span>
#include <vector>

namespace tovik::whisper {

class WhisperWeights;

// One utterance's decoder: the cross-attention's keys and values, computed once from the
// encoder's output, and the self-attention's cache of every position fed so far.
class DecoderSession {
public:
    // `encoded` is [frames][width]; it need not outlive the session.
    DecoderSession(const WhisperWeights& weights, const WhisperConfig& config, std::span<const float> encoded,
                   int frames);

    // Feeds tokens at the next positions (causal among themselves) and returns their final,
    // normalised hidden states [tokens][width]. The caller keeps within the context.
    const std::vector<float>& feed(std::span<const int> tokens);
    // The logits [vocabulary] of one hidden row: its product with the token embedding.
    void logits(const float* hidden, float* out) const;
    // The same for `rows` rows at once [rows][vocabulary], reading the embedding once.
    void logits(const float* hidden, int rows, float* out) const;
    // Forgets the positions from `position` on (at most the current one): the next feed
    // writes there.
    void rewind(int position);

    int position() const { return m_position; }

private:
    void embed(std::span<const int> tokens, float* x) const;
    void selfAttention(int layer, const float* x, int rows, float* y);
    void crossAttention(int layer, const float* x, int rows, float* y);

    const WhisperWeights& m_weights;
    const WhisperConfig& m_config;
    int m_frames;
    int m_position = 0;
    // Per layer: [frames][width] for the cross-attention, [context][width] for the cache.
    std::vector<std::vector<float>> m_crossKeys, m_crossValues, m_keys, m_values;
    std::vector<float> m_hidden;
};

} // namespace tovik::whisper
