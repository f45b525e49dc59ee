#include "core/whisper/converted_weights.h"

#include "core/whisper/safetensors_file.h"
#include "core/whisper/whisper_error.h"
#include "core/whisper/whisper_weights.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tovik::whisper {

namespace {

constexpr char convertedMagic[8] = {'T', 'O', 'V', 'I', 'K', 'F', '1', '6'};
constexpr std::uint32_t convertedVersion = 2;
constexpr std::uint64_t convertedDataStart = 128;
// Each tensor starts on a cache line, as the kernels read whole lines.
constexpr std::uint64_t convertedAlignment = 64;

// The file's first bytes: what it holds, which source it was made from, and the checksum of
// the data (the file is not synced to disk when made: a file a crash left half written
// fails the checksum and is made again).
struct ConvertedHeader {
    char magic[8];
    std::uint32_t version;
    std::uint32_t tensors;
    std::uint64_t sourceSize;
    std::int64_t sourceModified;
    std::uint8_t sourceHeaderHash[32];
    std::uint64_t dataBytes;
    std::uint32_t dataChecksum;
    std::uint32_t reserved; // no padding: the header is compared byte for byte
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

std::uint32_t dataChecksum(std::span<const std::byte> file)
{
    const auto data = file.subspan(convertedDataStart);
    return std::uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

// The header is the one this source gives (the checksum aside), and the data has its checksum.
bool checksOut(std::span<const std::byte> bytes, const ConvertedHeader& expected, const ConvertedLayout& layout,
               bool verifyData)
{
    if (bytes.size() != layout.total)
        return false;
    ConvertedHeader found{};
    std::memcpy(&found, bytes.data(), sizeof found);
    const std::uint32_t checksum = found.dataChecksum;
    found.dataChecksum = expected.dataChecksum;
    return std::memcmp(&found, &expected, sizeof found) == 0 && (!verifyData || checksum == dataChecksum(bytes));
}

// Writes the bytes under a temporary name beside `path` and renames it into place, so that
// no reader ever maps a file being written.
bool writeAtomically(const QString& path, std::span<const std::byte> bytes)
{
    const QByteArray target = QFile::encodeName(path);
    // Two loads at once (in this process or another) each write their own temporary file.
    static std::atomic<int> written{0};
    const QByteArray temporary =
        target + ".tmp-" + QByteArray::number(::getpid()) + "-" + QByteArray::number(written++);
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t now = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0)
            break;
        done += std::size_t(now);
    }
    const bool whole = ::close(fd) == 0 && done == bytes.size();
    if (whole && std::rename(temporary.constData(), target.constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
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

// Temporary files a crash left behind (an hour is far longer than any conversion takes).
void removeStaleTemporaries(const QString& folder)
{
    const QDir dir(folder);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("decoder-f16-*.bin.tmp-*")}, QDir::Files))
        if (file.lastModified().toUTC() < before)
            QFile::remove(file.filePath());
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

    // The data's checksum is verified on a file found, not on the one this call just wrote.
    const auto mapExisting = [&](bool verifyData) {
        try {
            auto mapping = std::make_unique<MappedFile>(path);
            if (!checksOut(mapping->bytes(), header, layout, verifyData))
                return false;
            weights->point(mapping->bytes().data(), layout.offsets);
            weights->m_mapping = std::move(mapping);
            return true;
        } catch (const WhisperError&) {
            return false;
        }
    };
    if (!path.isEmpty() && mapExisting(true))
        return weights;

    weights->m_converted = true;
    weights->m_memory = std::make_unique<std::byte[]>(layout.total);
    std::byte* memory = weights->m_memory.get();
    for (std::size_t i = 0; i < layout.entries.size(); ++i)
        convertTensor(source.data(*layout.entries[i]), *layout.entries[i],
                      reinterpret_cast<kernels::Half*>(memory + layout.offsets[i]));
    ConvertedHeader made = header;
    made.dataChecksum = dataChecksum({memory, layout.total});
    std::memcpy(memory, &made, sizeof made);

    if (!path.isEmpty() && QDir().mkpath(folder))
        removeStaleTemporaries(folder);
    if (!path.isEmpty() && QDir(folder).exists() && writeAtomically(path, {memory, layout.total})
        && mapExisting(false)) {
        weights->m_memory.reset();
        return weights;
    }
    // No folder, or one that is not writable (or full): this load uses the conversion in memory.
    weights->point(memory, layout.offsets);
    return weights;
}

} // namespace tovik::whisper
