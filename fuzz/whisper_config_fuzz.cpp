// The speech model's config.json and generation_config.json (a zero byte between them): a
// file it accepts gives sizes inside their bounds and a tensor table that follows from them;
// anything else is refused with the model's own error.
#include "fuzz_support.h"

#include "core/whisper/whisper_config.h"
#include "core/whisper/whisper_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik::whisper;
    const QByteArray input = tovik::fuzz::bytes(data, size);
    const qsizetype split = input.indexOf('\0');
    const QByteArray config = split < 0 ? input : input.left(split);
    const QByteArray generation = split < 0 ? QByteArray() : input.mid(split + 1);
    try {
        const WhisperConfig sizes = WhisperConfig::fromJson(config, QStringLiteral("config.json"));
        tovik::fuzz::require(sizes.width > 0 && sizes.width % sizes.encoderHeads == 0 && sizes.width % sizes.decoderHeads == 0);
        for (const ExpectedTensor& tensor : sizes.tensorTable())
            for (const auto extent : tensor.shape)
                tovik::fuzz::require(extent > 0);
    } catch (const WhisperError&) {
    }
    try {
        const GenerationRules rules = GenerationRules::fromJson(generation, config, QStringLiteral("generation_config.json"));
        tovik::fuzz::require(rules.maxLength >= 16 && rules.maxLength <= 4096);
    } catch (const WhisperError&) {
    }
    return 0;
}
