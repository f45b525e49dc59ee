// The speech model's safetensors reader: a header it accepts describes tensors that lie
// inside the file, each of the size its shape and dtype give, none overlapping; the check
// against a small checkpoint's table accepts only its tensors, in a float dtype, at their shapes.
#include "fuzz_support.h"

#include "core/whisper/safetensors_file.h"
#include "core/whisper/whisper_config.h"
#include "core/whisper/whisper_error.h"

#include <algorithm>

namespace {

const tovik::whisper::WhisperConfig& smallConfig()
{
    static const tovik::whisper::WhisperConfig config = tovik::whisper::WhisperConfig::fromJson(
        R"({"num_mel_bins": 4, "d_model": 8, "encoder_layers": 1, "decoder_layers": 1,
            "encoder_attention_heads": 2, "decoder_attention_heads": 2, "encoder_ffn_dim": 16,
            "decoder_ffn_dim": 16, "vocab_size": 12, "max_source_positions": 1500, "max_target_positions": 16})",
        QStringLiteral("config.json"));
    return config;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik::whisper;
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    try {
        const SafetensorsIndex index = SafetensorsIndex::parse(bytes, QStringLiteral("fuzz.safetensors"));
        tovik::fuzz::require(index.dataStart() <= size);
        std::vector<std::pair<std::uint64_t, std::uint64_t>> extents;
        for (const auto& [name, entry] : index.tensors()) {
            tovik::fuzz::require(entry.begin <= entry.end && entry.end <= size - index.dataStart());
            tovik::fuzz::require(entry.end - entry.begin == entry.elements() * dtypeBytes(entry.dtype));
            extents.emplace_back(entry.begin, entry.end);
        }
        std::sort(extents.begin(), extents.end());
        for (std::size_t i = 1; i < extents.size(); ++i)
            tovik::fuzz::require(extents[i].first >= extents[i - 1].second);
        try {
            const std::vector<ExpectedTensor> table = smallConfig().tensorTable();
            index.require(table);
            // Every tensor the engine would read is there, whole: touch its last byte.
            std::uint8_t sum = 0;
            for (const ExpectedTensor& expected : table) {
                const TensorEntry* entry = index.find(expected.name);
                tovik::fuzz::require(entry && entry->shape == expected.shape);
                tovik::fuzz::require(entry->dtype == Dtype::f32 || entry->dtype == Dtype::f16);
                if (entry->end > entry->begin)
                    sum ^= data[index.dataStart() + entry->end - 1];
            }
            (void)sum;
        } catch (const WhisperError&) {
        }
    } catch (const WhisperError&) {
    }
    return 0;
}
