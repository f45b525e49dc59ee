#include "core/whisper/whisper_config.h"

#include "core/whisper/whisper_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tovik::whisper {

namespace {

struct SizeField {
    const char* key;
    int WhisperConfig::*field;
    int lowest;
    int highest;
};

// Bounds far above any published checkpoint: they keep a damaged file from sizing buffers.
const SizeField sizeFields[] = {
    {"num_mel_bins", &WhisperConfig::mels, 1, 256},
    {"d_model", &WhisperConfig::width, 1, 8192},
    {"encoder_layers", &WhisperConfig::encoderLayers, 1, 128},
    {"decoder_layers", &WhisperConfig::decoderLayers, 1, 128},
    {"encoder_attention_heads", &WhisperConfig::encoderHeads, 1, 256},
    {"decoder_attention_heads", &WhisperConfig::decoderHeads, 1, 256},
    {"encoder_ffn_dim", &WhisperConfig::encoderFfn, 1, 65536},
    {"decoder_ffn_dim", &WhisperConfig::decoderFfn, 1, 65536},
    {"vocab_size", &WhisperConfig::vocabulary, 1, 1 << 20},
    {"max_source_positions", &WhisperConfig::sourcePositions, 1500, 1500},
    {"max_target_positions", &WhisperConfig::targetPositions, 16, 4096},
};

WhisperError badConfig(const QString& file, const QString& why)
{
    return WhisperError(QStringLiteral("The speech model's file is damaged: %1: %2").arg(file, why));
}

QJsonObject objectOf(QByteArrayView json, const QString& file)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw badConfig(file, QStringLiteral("it is not a JSON object"));
    return document.object();
}

std::vector<int> idList(const QJsonObject& object, const char* key, const QString& file)
{
    std::vector<int> ids;
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return ids;
    if (!value.isArray())
        throw badConfig(file, QStringLiteral("%1 is not a list").arg(QLatin1String(key)));
    for (const QJsonValue& id : value.toArray()) {
        const double number = id.toDouble(-1);
        if (!id.isDouble() || number < 0 || number > double(1 << 24) || number != int(number))
            throw badConfig(file, QStringLiteral("%1 holds an invalid token id").arg(QLatin1String(key)));
        ids.push_back(int(number));
    }
    return ids;
}

void addLinear(std::vector<ExpectedTensor>& table, const QString& name, int out, int in, bool bias = true)
{
    table.push_back({name + QStringLiteral(".weight"), {out, in}});
    if (bias)
        table.push_back({name + QStringLiteral(".bias"), {out}});
}

void addNorm(std::vector<ExpectedTensor>& table, const QString& name, int width)
{
    table.push_back({name + QStringLiteral(".weight"), {width}});
    table.push_back({name + QStringLiteral(".bias"), {width}});
}

void addAttention(std::vector<ExpectedTensor>& table, const QString& name, int width)
{
    addLinear(table, name + QStringLiteral(".q_proj"), width, width);
    // The reference's key projection has no bias.
    addLinear(table, name + QStringLiteral(".k_proj"), width, width, false);
    addLinear(table, name + QStringLiteral(".v_proj"), width, width);
    addLinear(table, name + QStringLiteral(".out_proj"), width, width);
}

} // namespace

WhisperConfig WhisperConfig::fromJson(QByteArrayView json, const QString& file)
{
    const QJsonObject object = objectOf(json, file);
    WhisperConfig config;
    for (const SizeField& size : sizeFields) {
        const QJsonValue value = object.value(QLatin1String(size.key));
        const double number = value.toDouble(-1);
        // The range first: a number no int holds must not be converted to one.
        if (!value.isDouble() || number < size.lowest || number > size.highest || number != int(number))
            throw badConfig(file, QStringLiteral("%1 is missing or out of range").arg(QLatin1String(size.key)));
        config.*size.field = int(number);
    }
    if (config.width % config.encoderHeads != 0 || config.width % config.decoderHeads != 0)
        throw badConfig(file, QStringLiteral("d_model is not a multiple of the attention heads"));
    return config;
}

std::vector<ExpectedTensor> WhisperConfig::tensorTable() const
{
    std::vector<ExpectedTensor> table;
    table.push_back({QStringLiteral("encoder.conv1.weight"), {width, mels, 3}});
    table.push_back({QStringLiteral("encoder.conv1.bias"), {width}});
    table.push_back({QStringLiteral("encoder.conv2.weight"), {width, width, 3}});
    table.push_back({QStringLiteral("encoder.conv2.bias"), {width}});
    table.push_back({QStringLiteral("encoder.embed_positions.weight"), {sourcePositions, width}});
    for (int i = 0; i < encoderLayers; ++i) {
        const QString layer = QStringLiteral("encoder.layers.%1").arg(i);
        addAttention(table, layer + QStringLiteral(".self_attn"), width);
        addNorm(table, layer + QStringLiteral(".self_attn_layer_norm"), width);
        addLinear(table, layer + QStringLiteral(".fc1"), encoderFfn, width);
        addLinear(table, layer + QStringLiteral(".fc2"), width, encoderFfn);
        addNorm(table, layer + QStringLiteral(".final_layer_norm"), width);
    }
    addNorm(table, QStringLiteral("encoder.layer_norm"), width);
    table.push_back({QStringLiteral("decoder.embed_tokens.weight"), {vocabulary, width}});
    table.push_back({QStringLiteral("decoder.embed_positions.weight"), {targetPositions, width}});
    for (int i = 0; i < decoderLayers; ++i) {
        const QString layer = QStringLiteral("decoder.layers.%1").arg(i);
        addAttention(table, layer + QStringLiteral(".self_attn"), width);
        addNorm(table, layer + QStringLiteral(".self_attn_layer_norm"), width);
        addAttention(table, layer + QStringLiteral(".encoder_attn"), width);
        addNorm(table, layer + QStringLiteral(".encoder_attn_layer_norm"), width);
        addLinear(table, layer + QStringLiteral(".fc1"), decoderFfn, width);
        addLinear(table, layer + QStringLiteral(".fc2"), width, decoderFfn);
        addNorm(table, layer + QStringLiteral(".final_layer_norm"), width);
    }
    addNorm(table, QStringLiteral("decoder.layer_norm"), width);
    return table;
}

GenerationRules GenerationRules::fromJson(QByteArrayView generationJson, QByteArrayView configJson, const QString& file)
{
    const QJsonObject generation = objectOf(generationJson, file);
    const QJsonObject config = configJson.isEmpty() ? QJsonObject() : objectOf(configJson, file);
    const auto from = [&](const char* key) -> const QJsonObject& {
        return generation.contains(QLatin1String(key)) ? generation : config;
    };
    GenerationRules rules;
    rules.suppressTokens = idList(from("suppress_tokens"), "suppress_tokens", file);
    rules.beginSuppressTokens = idList(from("begin_suppress_tokens"), "begin_suppress_tokens", file);
    const QJsonValue maxLength = from("max_length").value(QLatin1String("max_length"));
    if (maxLength.isDouble()) {
        const double number = maxLength.toDouble();
        if (number < 16 || number > 4096 || number != int(number))
            throw badConfig(file, QStringLiteral("max_length is out of range"));
        rules.maxLength = int(number);
    }
    return rules;
}

QByteArray readModelJson(const QString& path)
{
    // The largest of these files (generation_config.json with its language table) is a few kB.
    constexpr std::size_t maxBytes = 4 << 20;
    const MappedFile mapping(path);
    if (mapping.size() > maxBytes)
        throw badConfig(path, QStringLiteral("it is too large"));
    return QByteArray(reinterpret_cast<const char*>(mapping.bytes().data()), qsizetype(mapping.size()));
}

} // namespace tovik::whisper
