#include "core/whisper/converted_weights.h"

#include "core/whisper/safetensors_file.h"
#include "core/whisper/whisper_error.h"
#include "core/whisper/whisper_weights.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace tovik::whisper {

namespace {

constexpr char convertedMagic[8] = {'T', 'O', 'V', 'I', 'K', 'F', '1', '6'};
constexpr std::uint32_t convertedVersion = 1;
constexpr std::uint64_t convertedDataStart = 128;
// Each tensor starts on a cache line, as the kernels read whole lines.
constexpr std::uint64_t convertedAlignment = 64;

// The file's first bytes: what it holds and which source it was made from.
struct ConvertedHeader {
    char magic[8];
    std::uint32_t version;
    std::uint32_t tensors;
    std::uint64_t sourceSize;
    std::int64_t sourceModified;
    std::uint8_t sourceHeaderHash[32];
    std::uint64_t dataBytes;
};
static_assert(sizeof(ConvertedHeader) <= convertedDataStart);

struct ConvertedLayout {
    std::vector<const TensorEntry*> entries;
    std::vector<std::uint64_t> offsets; // from the start of the file
    std::uint64_t total = 0;
};

ConvertedLayout layoutOf(const SafetensorsFile& source, const WhisperConfig& config)
{
    ConvertedLayout layout;
    std::uint64_t cursor = convertedDataStart;
    for (const QString& name : halfTensorNames(config)) {
        const TensorEntry* entry = source.index().find(name);
        cursor = (cursor + convertedAlignment - 1) / convertedAlignment * convertedAlignment;
        layout.entries.push_back(entry);
        layout.offsets.push_back(cursor);
        cursor += entry->elements() * sizeof(kernels::Half);
    }
    layout.total = cursor;
    return layout;
}

QByteArray sourceHeaderHash(const SafetensorsFile& source)
{
    const auto header = source.index().header();
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(header.data()), qsizetype(header.size())),
        QCryptographicHash::Sha256);
}

ConvertedHeader headerFor(const SafetensorsFile& source, const ConvertedLayout& layout)
{
    ConvertedHeader header{};
    std::memcpy(header.magic, convertedMagic, sizeof convertedMagic);
    header.version = convertedVersion;
    header.tensors = std::uint32_t(layout.entries.size());
    header.sourceSize = source.mapping().size();
    header.sourceModified = source.mapping().modifiedNanoseconds();
    const QByteArray hash = sourceHeaderHash(source);
    std::memcpy(header.sourceHeaderHash, hash.constData(), sizeof header.sourceHeaderHash);
    header.dataBytes = layout.total - convertedDataStart;
    return header;
}

bool checksOut(std::span<const std::byte> bytes, const ConvertedHeader& expected, const ConvertedLayout& layout)
{
    return bytes.size() == layout.total && std::memcmp(bytes.data(), &expected, sizeof expected) == 0;
}

void convertTensor(const std::byte* from, const TensorEntry& entry, kernels::Half* to)
{
    const std::size_t count = entry.elements();
    if (entry.dtype == Dtype::f16) {
        std::memcpy(to, from, count * sizeof(kernels::Half));
        return;
    }
    if (reinterpret_cast<std::uintptr_t>(from) % alignof(float) == 0) {
        kernels::toHalf({reinterpret_cast<const float*>(from), count}, to);
        return;
    }
    // F32 data the file does not align: through an aligned buffer, a block at a time.
    constexpr std::size_t block = 1 << 16;
    std::vector<float> aligned(std::min(block, count));
    for (std::size_t done = 0; done < count; done += block) {
        const std::size_t now = std::min(block, count - done);
        std::memcpy(aligned.data(), from + done * sizeof(float), now * sizeof(float));
        kernels::toHalf({aligned.data(), now}, to + done);
    }
}

} // namespace

ConvertedWeights::~ConvertedWeights() = default;

QString ConvertedWeights::fileName(const SafetensorsFile& source)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(sourceHeaderHash(source));
    hash.addData(QByteArray::number(qulonglong(source.mapping().size())));
    hash.addData(QByteArray::number(qlonglong(source.mapping().modifiedNanoseconds())));
    hash.addData(QByteArray::number(convertedVersion));
    return QStringLiteral("decoder-f16-%1.bin").arg(QString::fromLatin1(hash.result().toHex().left(32)));
}

void ConvertedWeights::point(const std::byte* base, const std::vector<std::uint64_t>& offsets)
{
    m_tensors.clear();
    for (const std::uint64_t offset : offsets)
        m_tensors.push_back(reinterpret_cast<const kernels::Half*>(base + offset));
}

std::unique_ptr<ConvertedWeights> ConvertedWeights::open(const QString& folder, const SafetensorsFile& source,
                                                         const WhisperConfig& config)
{
    const ConvertedLayout layout = layoutOf(source, config);
    const ConvertedHeader header = headerFor(source, layout);
    const QString path = folder.isEmpty() ? QString() : QDir(folder).filePath(fileName(source));
    std::unique_ptr<ConvertedWeights> weights(new ConvertedWeights);

    const auto mapExisting = [&] {
        try {
            auto mapping = std::make_unique<MappedFile>(path);
            if (!checksOut(mapping->bytes(), header, layout))
                return false;
            weights->point(mapping->bytes().data(), layout.offsets);
            weights->m_mapping = std::move(mapping);
            return true;
        } catch (const WhisperError&) {
            return false;
        }
    };
    if (!path.isEmpty() && mapExisting())
        return weights;

    weights->m_converted = true;
    weights->m_memory = std::make_unique<std::byte[]>(layout.total);
    std::byte* memory = weights->m_memory.get();
    std::memcpy(memory, &header, sizeof header);
    for (std::size_t i = 0; i < layout.entries.size(); ++i)
        convertTensor(source.data(*layout.entries[i]), *layout.entries[i],
                      reinterpret_cast<kernels::Half*>(memory + layout.offsets[i]));

    QSaveFile file(path);
    const bool written = !path.isEmpty() && QDir().mkpath(folder) && file.open(QIODevice::WriteOnly)
                         && file.write(reinterpret_cast<const char*>(memory), qint64(layout.total)) == qint64(layout.total)
                         && file.commit();
    if (written && mapExisting()) {
        weights->m_memory.reset();
        return weights;
    }
    // No folder, or one that is not writable (or full): this load uses the conversion in memory.
    weights->point(memory, layout.offsets);
    return weights;
}

} // namespace tovik::whisper
