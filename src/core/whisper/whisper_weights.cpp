#include "core/whisper/whisper_weights.h"

#include "core/whisper/converted_weights.h"
#include "core/whisper/safetensors_file.h"

#include <algorithm>
#include <cstring>

namespace tovik::whisper {

void apply(const Linear& layer, const float* x, int rows, float* y)
{
    if (layer.half)
        kernels::linear(x, rows, layer.in, layer.half, layer.out, layer.bias, y);
    else
        kernels::linear(x, rows, layer.in, layer.weight, layer.out, layer.bias, y);
}

std::vector<QString> halfTensorNames(const WhisperConfig& config)
{
    std::vector<QString> names{QStringLiteral("decoder.embed_tokens.weight")};
    for (int i = 0; i < config.decoderLayers; ++i) {
        const QString layer = QStringLiteral("decoder.layers.%1.").arg(i);
        for (const char* part : {"self_attn.q_proj", "self_attn.k_proj", "self_attn.v_proj", "self_attn.out_proj",
                                 "encoder_attn.q_proj", "encoder_attn.out_proj", "fc1", "fc2"})
            names.push_back(layer + QLatin1String(part) + QStringLiteral(".weight"));
    }
    return names;
}

WhisperWeights::WhisperWeights(const WhisperConfig& config, const SafetensorsFile& file, const ConvertedWeights* halves)
    : m_file(file)
    , m_halves(halves)
{
    if (halves)
        m_halfNames = halfTensorNames(config);
    conv1 = linear(QStringLiteral("encoder.conv1"));
    conv2 = linear(QStringLiteral("encoder.conv2"));
    encoderPositions = floats(QStringLiteral("encoder.embed_positions.weight"));
    for (int i = 0; i < config.encoderLayers; ++i) {
        const QString layer = QStringLiteral("encoder.layers.%1.").arg(i);
        encoderLayers.push_back({norm(layer + QStringLiteral("self_attn_layer_norm")),
                                 attention(layer + QStringLiteral("self_attn")),
                                 norm(layer + QStringLiteral("final_layer_norm")), linear(layer + QStringLiteral("fc1")),
                                 linear(layer + QStringLiteral("fc2"))});
    }
    encoderNorm = norm(QStringLiteral("encoder.layer_norm"));
    tokens = linear(QStringLiteral("decoder.embed_tokens"), false);
    decoderPositions = floats(QStringLiteral("decoder.embed_positions.weight"));
    for (int i = 0; i < config.decoderLayers; ++i) {
        const QString layer = QStringLiteral("decoder.layers.%1.").arg(i);
        decoderLayers.push_back(
            {norm(layer + QStringLiteral("self_attn_layer_norm")), attention(layer + QStringLiteral("self_attn")),
             norm(layer + QStringLiteral("encoder_attn_layer_norm")), attention(layer + QStringLiteral("encoder_attn")),
             norm(layer + QStringLiteral("final_layer_norm")), linear(layer + QStringLiteral("fc1")),
             linear(layer + QStringLiteral("fc2"))});
    }
    decoderNorm = norm(QStringLiteral("decoder.layer_norm"));
}

const float* WhisperWeights::floats(const QString& name)
{
    const TensorEntry& entry = *m_file.index().find(name);
    const std::byte* data = m_file.data(entry);
    const std::size_t count = entry.elements();
    m_bytes += count * sizeof(float);
    if (entry.dtype == Dtype::f32 && reinterpret_cast<std::uintptr_t>(data) % alignof(float) == 0) {
        m_mapped.emplace_back(data, count * sizeof(float));
        return reinterpret_cast<const float*>(data);
    }
    // F16 data, or F32 data the file does not align: held in memory as f32.
    std::vector<float>& owned = m_owned.emplace_back(count);
    if (entry.dtype == Dtype::f32) {
        std::memcpy(owned.data(), data, count * sizeof(float));
    } else {
        std::vector<kernels::Half> halves(count);
        std::memcpy(halves.data(), data, count * sizeof(kernels::Half));
        kernels::toFloat(halves, owned.data());
    }
    return owned.data();
}

Linear WhisperWeights::linear(const QString& name, bool bias)
{
    const QString weightName = name + QStringLiteral(".weight");
    const TensorEntry& entry = *m_file.index().find(weightName);
    Linear layer;
    layer.out = int(entry.shape[0]);
    layer.in = int(entry.elements() / std::uint64_t(entry.shape[0]));
    const auto half = std::find(m_halfNames.begin(), m_halfNames.end(), weightName);
    if (half != m_halfNames.end()) {
        layer.half = m_halves->tensor(int(half - m_halfNames.begin()));
        m_bytes += entry.elements() * sizeof(kernels::Half);
    } else {
        layer.weight = floats(weightName);
    }
    if (bias)
        layer.bias = floats(name + QStringLiteral(".bias"));
    return layer;
}

Norm WhisperWeights::norm(const QString& name)
{
    return {floats(name + QStringLiteral(".weight")), floats(name + QStringLiteral(".bias"))};
}

Attention WhisperWeights::attention(const QString& name)
{
    return {linear(name + QStringLiteral(".q_proj")), linear(name + QStringLiteral(".k_proj"), false),
            linear(name + QStringLiteral(".v_proj")), linear(name + QStringLiteral(".out_proj"))};
}

} // namespace tovik::whisper
