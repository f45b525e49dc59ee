#include "core/update/zip_extractor.h"

#include "core/error.h"
#include "core/update/update_failure.h"
#include "core/update/update_files.h"
#include "core/update/zip_format.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <zlib.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik::AppUpdate {

namespace {

using namespace ZipFormat;

struct Entry {
    QString name; // without a trailing "/"
    uint16_t method = 0;
    uint16_t flags = 0;
    uint32_t crc = 0;
    uint64_t packedSize = 0;
    uint64_t size = 0;
    uint64_t localOffset = 0;
    mode_t type = S_IFREG;
    mode_t permissions = 0644; // installedMode
};

Failure refuse(const QString& detail)
{
    return Failure::unzip(detail);
}

// The parts of a relative entry name; refuses absolute names and ".." parts.
QStringList safeParts(const QString& name)
{
    if (name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)) || name.contains(QLatin1Char('\\')))
        throw refuse(name + QStringLiteral(" has an absolute or unusual path"));
    QStringList parts;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QStringLiteral(".."))
            throw refuse(name + QStringLiteral(" climbs out of the folder"));
        if (part != QStringLiteral("."))
            parts.append(part);
    }
    if (parts.isEmpty())
        throw refuse(QStringLiteral("an entry has no name"));
    return parts;
}

QList<Entry> readDirectory(QFile& file)
{
    const qint64 size = file.size();
    const qint64 tail = std::min<qint64>(size, endRecordSize + 0xFFFF);
    file.seek(size - tail);
    const QByteArray end = file.read(tail);
    qsizetype at = -1;
    for (qsizetype i = end.size() - endRecordSize; i >= 0; --i) {
        if (read32(end, i) == endSignature) {
            at = i;
            break;
        }
    }
    if (at < 0)
        throw refuse(QStringLiteral("it isn't a zip archive"));
    const uint16_t count = read16(end, at + 10);
    const uint32_t directorySize = read32(end, at + 12);
    const uint32_t directoryOffset = read32(end, at + 16);
    if (qint64(directoryOffset) + directorySize > size)
        throw refuse(QStringLiteral("the archive is damaged"));
    file.seek(directoryOffset);
    const QByteArray directory = file.read(directorySize);
    QList<Entry> entries;
    qsizetype p = 0;
    for (int i = 0; i < count; ++i) {
        if (p + centralHeaderSize > directory.size() || read32(directory, p) != centralSignature)
            throw refuse(QStringLiteral("the archive is damaged"));
        Entry e;
        const uint16_t madeBy = read16(directory, p + 4);
        e.flags = read16(directory, p + 8);
        e.method = read16(directory, p + 10);
        e.crc = read32(directory, p + 16);
        e.packedSize = read32(directory, p + 20);
        e.size = read32(directory, p + 24);
        const uint16_t nameLength = read16(directory, p + 28);
        const uint16_t extraLength = read16(directory, p + 30);
        const uint16_t commentLength = read16(directory, p + 32);
        const uint32_t external = read32(directory, p + 38);
        e.localOffset = read32(directory, p + 42);
        if (p + centralHeaderSize + nameLength > directory.size())
            throw refuse(QStringLiteral("the archive is damaged"));
        const QString rawName = QString::fromUtf8(directory.mid(p + centralHeaderSize, nameLength));
        p += centralHeaderSize + nameLength + extraLength + commentLength;
        const bool slash = rawName.endsWith(QLatin1Char('/'));
        e.name = safeParts(rawName).join(QLatin1Char('/'));
        const mode_t unixMode = (madeBy >> 8) == unixHost ? mode_t(external >> 16) : 0;
        e.type = unixMode != 0 && (unixMode & S_IFMT) != 0 ? unixMode & S_IFMT : (slash ? S_IFDIR : S_IFREG);
        // Only whether the owner may run a file is taken from the archive.
        e.permissions = installedMode(unixMode, e.type == S_IFDIR);
        if (e.type != S_IFREG && e.type != S_IFDIR && e.type != S_IFLNK)
            throw refuse(e.name + QStringLiteral(" is a device or special file"));
        if (e.flags & 1)
            throw refuse(e.name + QStringLiteral(" is encrypted"));
        if (e.method != stored && e.method != deflated)
            throw refuse(e.name + QStringLiteral(" uses an unknown compression"));
        entries.append(e);
    }
    return entries;
}

// Streams one entry's bytes through `sink`, checking its size against the budget and its CRC.
template <class Sink>
void readEntry(QFile& file, const Entry& e, int64_t& budget, Sink&& sink)
{
    file.seek(qint64(e.localOffset));
    const QByteArray header = file.read(localHeaderSize);
    if (header.size() != localHeaderSize || read32(header, 0) != localSignature)
        throw refuse(e.name + QStringLiteral(" is damaged"));
    file.seek(qint64(e.localOffset) + localHeaderSize + read16(header, 26) + read16(header, 28));
    z_stream z{};
    if (e.method == deflated && inflateInit2(&z, -MAX_WBITS) != Z_OK)
        throw refuse(QStringLiteral("the unpacker can't start"));
    uint32_t crc = crc32(0, nullptr, 0);
    uint64_t left = e.packedSize;
    uint64_t produced = 0;
    QByteArray out(1 << 16, Qt::Uninitialized);
    bool ended = e.method == stored;
    auto emit = [&](const char* data, size_t length) {
        produced += length;
        budget -= int64_t(length);
        if (budget < 0)
            throw refuse(QStringLiteral("it unpacks to more than the limit"));
        if (produced > e.size)
            throw refuse(e.name + QStringLiteral(" is larger than it says"));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(length));
        sink(data, length);
    };
    try {
        while (left > 0) {
            const QByteArray piece = file.read(qint64(std::min<uint64_t>(left, 1 << 16)));
            if (piece.isEmpty())
                throw refuse(e.name + QStringLiteral(" is cut short"));
            left -= uint64_t(piece.size());
            if (e.method == stored) {
                emit(piece.constData(), size_t(piece.size()));
                continue;
            }
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
            z.avail_in = uInt(piece.size());
            while (z.avail_in > 0 && !ended) {
                z.next_out = reinterpret_cast<Bytef*>(out.data());
                z.avail_out = uInt(out.size());
                const int status = inflate(&z, Z_NO_FLUSH);
                if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                    throw refuse(e.name + QStringLiteral(" is damaged"));
                emit(out.constData(), size_t(out.size()) - z.avail_out);
                ended = status == Z_STREAM_END;
                if (status == Z_BUF_ERROR)
                    break;
            }
        }
        while (!ended && e.method == deflated) {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            const int status = inflate(&z, Z_FINISH);
            if (status != Z_OK && status != Z_STREAM_END)
                throw refuse(e.name + QStringLiteral(" is damaged"));
            emit(out.constData(), size_t(out.size()) - z.avail_out);
            ended = status == Z_STREAM_END;
        }
    } catch (...) {
        if (e.method == deflated)
            inflateEnd(&z);
        throw;
    }
    if (e.method == deflated)
        inflateEnd(&z);
    if (produced != e.size || crc != e.crc)
        throw refuse(e.name + QStringLiteral(" is damaged"));
}

// Makes every folder of `parts` below root (0755); an existing item on the way must be a
// real folder (never a link), so nothing lands outside through one.
void makeFolders(const QString& root, const QStringList& parts, bool includeLast)
{
    QString path = root;
    const qsizetype count = includeLast ? parts.size() : parts.size() - 1;
    for (qsizetype i = 0; i < count; ++i) {
        path += QLatin1Char('/') + parts[i];
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                throw refuse(parts.mid(0, i + 1).join(QLatin1Char('/')) + QStringLiteral(" is given twice"));
            continue;
        }
        if (::mkdir(QFile::encodeName(path).constData(), installedMode(0, true)) != 0)
            throw refuse(systemText(errno));
    }
}

QList<Entry> directoryOf(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw refuse(file.errorString());
    return readDirectory(file);
}

} // namespace

void extractZip(const QString& archive, const QString& folder, int64_t maxBytes)
{
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("can't make ") + folder);
    QFile file(archive);
    const QList<Entry> entries = directoryOf(file);
    int64_t budget = maxBytes;
    QSet<QString> seen;
    QList<std::pair<Entry, QString>> links;
    for (const Entry& e : entries) {
        if (seen.contains(e.name) && e.type != S_IFDIR)
            throw refuse(e.name + QStringLiteral(" is given twice"));
        seen.insert(e.name);
        const QStringList parts = e.name.split(QLatin1Char('/'));
        const QString path = folder + QLatin1Char('/') + e.name;
        if (e.type == S_IFDIR) {
            makeFolders(folder, parts, true);
            continue;
        }
        if (e.type == S_IFLNK) {
            QByteArray target;
            readEntry(file, e, budget, [&](const char* data, size_t length) { target.append(data, qsizetype(length)); });
            links.append({e, QString::fromUtf8(target)});
            continue;
        }
        makeFolders(folder, parts, false);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            throw refuse(e.name + QStringLiteral(": ") + systemText(errno));
        try {
            readEntry(file, e, budget, [&](const char* data, size_t length) {
                for (size_t done = 0; done < length;) {
                    const ssize_t written = ::write(fd, data + done, length - done);
                    if (written < 0 && errno == EINTR)
                        continue;
                    if (written < 0)
                        throw refuse(e.name + QStringLiteral(": ") + systemText(errno));
                    done += size_t(written);
                }
            });
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::fchmod(fd, e.permissions);
        ::close(fd);
    }
    for (const auto& [e, target] : links) {
        const QStringList parts = e.name.split(QLatin1Char('/'));
        if (!linkStaysInside(target))
            throw refuse(e.name + QStringLiteral(" links outside the folder"));
        makeFolders(folder, parts, false);
        if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(folder + QLatin1Char('/') + e.name).constData()) != 0)
            throw refuse(e.name + QStringLiteral(": ") + systemText(errno));
    }
}

QStringList zipEntryNames(const QString& archive)
{
    QFile file(archive);
    QStringList names;
    for (const Entry& e : directoryOf(file))
        names.append(e.name);
    return names;
}

std::optional<QByteArray> readZipEntry(const QString& archive, const QString& name, int64_t maxBytes)
{
    QFile file(archive);
    const QList<Entry> entries = directoryOf(file);
    std::optional<Entry> found;
    for (const Entry& e : entries) {
        if (e.name != name)
            continue;
        if (found)
            throw refuse(name + QStringLiteral(" is given twice"));
        found = e;
    }
    if (!found || found->type != S_IFREG)
        return std::nullopt;
    QByteArray bytes;
    int64_t budget = maxBytes;
    readEntry(file, *found, budget, [&](const char* data, size_t length) { bytes.append(data, qsizetype(length)); });
    return bytes;
}

QString unzip(const QString& archive, const QString& folder, int64_t maxBytes)
{
    extractZip(archive, folder, maxBytes);
    QStringList apps;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name.endsWith(QStringLiteral(".app")))
            apps.append(folder + QLatin1Char('/') + name);
    }
    if (apps.size() != 1 || !isFolder(apps.front()))
        throw Failure::notAnApp();
    return apps.front();
}

} // namespace tovik::AppUpdate
