#pragma once

#include "core/whisper/kernels.h"
#include "core/whisper/whisper_config.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstring>

// A checkpoint of the real layout at a tiny size, built in memory for the readers' tests.
namespace tovik::whisper::synthetic {

struct Tensor {
    QString name;
    QString dtype = QStringLiteral("F32");
    std::vector<std::int64_t> shape;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

inline QByteArray configJson()
{
    return QByteArrayLiteral(R"({"num_mel_bins": 4, "d_model": 8, "encoder_layers": 1, "decoder_layers": 1,
        "encoder_attention_heads": 2, "decoder_attention_heads": 2, "encoder_ffn_dim": 16, "decoder_ffn_dim": 16,
        "vocab_size": 12, "max_source_positions": 1500, "max_target_positions": 16})");
}

inline WhisperConfig config()
{
    return WhisperConfig::fromJson(configJson(), QStringLiteral("config.json"));
}

// The configuration's tensors end to end, in one dtype, under a prefix.
inline std::vector<Tensor> tensors(const QString& dtype = QStringLiteral("F32"),
                                   const QString& prefix = QStringLiteral("model."))
{
    std::vector<Tensor> list;
    std::uint64_t offset = 0;
    const std::uint64_t size = dtype == QLatin1String("F16") ? 2 : 4;
    for (const ExpectedTensor& expected : config().tensorTable()) {
        std::uint64_t count = 1;
        for (const std::int64_t n : expected.shape)
            count *= std::uint64_t(n);
        list.push_back({prefix + expected.name, dtype, expected.shape, offset, offset + count * size});
        offset += count * size;
    }
    return list;
}

// The value every weight holds at an element index (distinct, and exact in half precision
// at a few digits).
inline float valueAt(std::uint64_t index)
{
    return float(int(index % 97) - 48) / 64.0f;
}

inline QByteArray header(const std::vector<Tensor>& list)
{
    QJsonObject object;
    object.insert(QStringLiteral("__metadata__"), QJsonObject{{QStringLiteral("format"), QStringLiteral("pt")}});
    for (const Tensor& tensor : list) {
        QJsonArray shape;
        for (const std::int64_t n : tensor.shape)
            shape.append(qint64(n));
        object.insert(tensor.name, QJsonObject{{QStringLiteral("dtype"), tensor.dtype},
                                               {QStringLiteral("shape"), shape},
                                               {QStringLiteral("data_offsets"),
                                                QJsonArray{qint64(tensor.begin), qint64(tensor.end)}}});
    }
    QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // Writers pad the header with spaces to keep the data aligned.
    while (json.size() % 8 != 0)
        json.append(' ');
    return json;
}

// The whole file: the header's length, the header, and the data of `stored` (the tensors'
// extent, each filled with valueAt() in its dtype).
inline QByteArray file(const QByteArray& json, const std::vector<Tensor>& stored)
{
    std::uint64_t dataBytes = 0;
    for (const Tensor& tensor : stored)
        dataBytes = std::max(dataBytes, tensor.end);
    QByteArray bytes(8, '\0');
    const std::uint64_t length = std::uint64_t(json.size());
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((length >> (8 * i)) & 0xff);
    bytes += json;
    QByteArray data(qsizetype(dataBytes), '\0');
    for (const Tensor& tensor : stored) {
        const bool half = tensor.dtype == QLatin1String("F16");
        const std::uint64_t size = half ? 2 : 4;
        for (std::uint64_t at = tensor.begin, i = 0; at + size <= tensor.end; at += size, ++i) {
            const float value = valueAt(i);
            if (half) {
                const kernels::Half bits = kernels::toHalf(value);
                std::memcpy(data.data() + at, &bits, 2);
            } else {
                std::memcpy(data.data() + at, &value, 4);
            }
        }
    }
    return bytes + data;
}

inline QByteArray file(const std::vector<Tensor>& list)
{
    return file(header(list), list);
}

} // namespace tovik::whisper::synthetic
