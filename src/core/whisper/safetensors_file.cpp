#include "core/whisper/safetensors_file.h"

#include "core/whisper/whisper_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>

namespace tovik::whisper {

namespace {

struct DtypeRow {
    const char* name;
    Dtype dtype;
    std::size_t bytes;
};

constexpr std::array<DtypeRow, 12> dtypeTable{{
    {"F64", Dtype::f64, 8},
    {"F32", Dtype::f32, 4},
    {"F16", Dtype::f16, 2},
    {"BF16", Dtype::bf16, 2},
    {"I64", Dtype::i64, 8},
    {"I32", Dtype::i32, 4},
    {"I16", Dtype::i16, 2},
    {"I8", Dtype::i8, 1},
    {"U8", Dtype::u8, 1},
    {"BOOL", Dtype::boolean, 1},
    {"F8_E4M3", Dtype::f8e4m3, 1},
    {"F8_E5M2", Dtype::f8e5m2, 1},
}};

const DtypeRow& rowOf(Dtype dtype)
{
    return *std::find_if(dtypeTable.begin(), dtypeTable.end(), [&](const DtypeRow& row) { return row.dtype == dtype; });
}

WhisperError damaged(const QString& file, const QString& why)
{
    return WhisperError(QStringLiteral("The speech model's file is damaged: %1: %2").arg(file, why));
}

QString shapeText(const std::vector<std::int64_t>& shape)
{
    QStringList parts;
    for (const std::int64_t size : shape)
        parts << QString::number(size);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// A JSON number that is a whole, non-negative count a double holds exactly.
bool wholeCount(const QJsonValue& value, std::uint64_t& out)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    if (!(number >= 0 && number <= 9007199254740992.0) || number != double(std::uint64_t(number)))
        return false;
    out = std::uint64_t(number);
    return true;
}

TensorEntry entryOf(const QString& file, const QString& name, const QJsonValue& value, std::uint64_t dataBytes)
{
    const QJsonObject object = value.toObject();
    if (!value.isObject())
        throw damaged(file, QStringLiteral("tensor %1 is not described by an object").arg(name));
    TensorEntry entry;
    const QString dtype = object.value(QLatin1String("dtype")).toString();
    const auto row = std::find_if(dtypeTable.begin(), dtypeTable.end(),
                                  [&](const DtypeRow& r) { return dtype == QLatin1String(r.name); });
    if (row == dtypeTable.end())
        throw damaged(file, QStringLiteral("tensor %1 has an unknown dtype").arg(name));
    entry.dtype = row->dtype;

    const QJsonValue shape = object.value(QLatin1String("shape"));
    if (!shape.isArray() || shape.toArray().size() > 8)
        throw damaged(file, QStringLiteral("tensor %1 has no valid shape").arg(name));
    std::uint64_t elements = 1;
    for (const QJsonValue& size : shape.toArray()) {
        std::uint64_t count = 0;
        if (!wholeCount(size, count) || __builtin_mul_overflow(elements, count, &elements))
            throw damaged(file, QStringLiteral("tensor %1 has no valid shape").arg(name));
        entry.shape.push_back(std::int64_t(count));
    }

    const QJsonArray offsets = object.value(QLatin1String("data_offsets")).toArray();
    if (offsets.size() != 2 || !wholeCount(offsets[0], entry.begin) || !wholeCount(offsets[1], entry.end)
        || entry.begin > entry.end)
        throw damaged(file, QStringLiteral("tensor %1 has no valid offsets").arg(name));
    if (entry.end > dataBytes)
        throw damaged(file, QStringLiteral("tensor %1 lies past the end of the file").arg(name));
    std::uint64_t bytes = 0;
    if (__builtin_mul_overflow(elements, row->bytes, &bytes) || bytes != entry.end - entry.begin)
        throw damaged(file, QStringLiteral("tensor %1 holds %2 bytes, its shape %3 needs %4")
                                .arg(name)
                                .arg(entry.end - entry.begin)
                                .arg(shapeText(entry.shape))
                                .arg(bytes));
    return entry;
}

} // namespace

std::size_t dtypeBytes(Dtype dtype)
{
    return rowOf(dtype).bytes;
}

const char* dtypeName(Dtype dtype)
{
    return rowOf(dtype).name;
}

std::uint64_t TensorEntry::elements() const
{
    std::uint64_t count = 1;
    for (const std::int64_t size : shape)
        count *= std::uint64_t(size);
    return count;
}

SafetensorsIndex SafetensorsIndex::parse(std::span<const std::byte> bytes, const QString& file)
{
    SafetensorsIndex index;
    index.m_file = file;
    if (bytes.size() < 8)
        throw damaged(file, QStringLiteral("it is too short to hold a header"));
    std::uint64_t headerBytes = 0;
    for (int i = 7; i >= 0; --i)
        headerBytes = (headerBytes << 8) | std::uint64_t(bytes[std::size_t(i)]);
    if (headerBytes > maxHeaderBytes || headerBytes > bytes.size() - 8)
        throw damaged(file, QStringLiteral("its header length (%1 bytes) is impossible").arg(headerBytes));
    index.m_header = bytes.subspan(8, std::size_t(headerBytes));
    index.m_dataStart = 8 + headerBytes;
    const std::uint64_t dataBytes = bytes.size() - index.m_dataStart;

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char*>(index.m_header.data()), qsizetype(headerBytes)), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw damaged(file, QStringLiteral("its header is not a JSON object"));
    const QJsonObject header = document.object();
    for (auto it = header.begin(); it != header.end(); ++it) {
        if (it.key() == QLatin1String("__metadata__")) {
            if (!it.value().isObject())
                throw damaged(file, QStringLiteral("its metadata is not an object"));
            continue;
        }
        index.m_tensors.emplace(it.key(), entryOf(file, it.key(), it.value(), dataBytes));
    }

    std::vector<std::pair<const QString*, const TensorEntry*>> byOffset;
    for (const auto& [name, entry] : index.m_tensors)
        byOffset.emplace_back(&name, &entry);
    std::sort(byOffset.begin(), byOffset.end(), [](const auto& a, const auto& b) {
        return a.second->begin != b.second->begin ? a.second->begin < b.second->begin : a.second->end < b.second->end;
    });
    for (std::size_t i = 1; i < byOffset.size(); ++i) {
        const TensorEntry& previous = *byOffset[i - 1].second;
        const TensorEntry& current = *byOffset[i].second;
        if (current.begin < previous.end)
            throw damaged(file,
                          QStringLiteral("tensors %1 and %2 overlap").arg(*byOffset[i - 1].first, *byOffset[i].first));
    }
    return index;
}

const TensorEntry* SafetensorsIndex::find(const QString& name) const
{
    for (const QString& full : {QStringLiteral("model.") + name, name}) {
        const auto it = m_tensors.find(full);
        if (it != m_tensors.end())
            return &it->second;
    }
    return nullptr;
}

void SafetensorsIndex::require(std::span<const ExpectedTensor> table) const
{
    for (const ExpectedTensor& expected : table) {
        const TensorEntry* entry = find(expected.name);
        if (!entry)
            throw damaged(m_file, QStringLiteral("tensor %1 is missing").arg(expected.name));
        if (entry->dtype != Dtype::f32 && entry->dtype != Dtype::f16)
            throw damaged(m_file, QStringLiteral("tensor %1 is %2, not F32 or F16")
                                      .arg(expected.name, QLatin1String(dtypeName(entry->dtype))));
        if (entry->shape != expected.shape)
            throw damaged(m_file, QStringLiteral("tensor %1 has shape %2, the configuration gives %3")
                                      .arg(expected.name, shapeText(entry->shape), shapeText(expected.shape)));
    }
}

SafetensorsFile::SafetensorsFile(const QString& path)
    : m_mapping(path)
    , m_index(SafetensorsIndex::parse(m_mapping.bytes(), path))
{
}

const std::byte* SafetensorsFile::data(const TensorEntry& entry) const
{
    return m_mapping.bytes().data() + m_index.dataStart() + entry.begin;
}

} // namespace tovik::whisper
