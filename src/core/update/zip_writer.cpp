#include "core/update/zip_writer.h"

#include "core/update/update_files.h"
#include "core/update/zip_format.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <zlib.h>

#include <sys/stat.h>

namespace tovik {

using namespace ZipFormat;

namespace {

QByteArray deflate(const QByteArray& data)
{
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    ::deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

} // namespace

void ZipWriter::addFile(const QString& name, const QByteArray& content, mode_t mode)
{
    addRaw(name, content, S_IFREG | mode);
}

void ZipWriter::addFolder(const QString& name, mode_t mode)
{
    addRaw(name.endsWith(QLatin1Char('/')) ? name : name + QLatin1Char('/'), {}, S_IFDIR | mode);
}

void ZipWriter::addLink(const QString& name, const QString& target)
{
    addRaw(name, target.toUtf8(), S_IFLNK | 0777);
}

void ZipWriter::addRaw(const QString& name, const QByteArray& content, mode_t fullMode)
{
    const QByteArray nameBytes = name.toUtf8();
    const bool pack = S_ISREG(fullMode) && !content.isEmpty();
    const QByteArray packed = pack ? deflate(content) : content;
    const uint16_t method = pack ? deflated : stored;
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size())));
    const uint32_t offset = uint32_t(m_body.size());

    put32(m_body, localSignature);
    put16(m_body, 20);
    put16(m_body, 0x0800); // names in UTF-8
    put16(m_body, method);
    put32(m_body, 0); // time and date
    put32(m_body, crc);
    put32(m_body, uint32_t(packed.size()));
    put32(m_body, uint32_t(content.size()));
    put16(m_body, uint16_t(nameBytes.size()));
    put16(m_body, 0);
    m_body.append(nameBytes).append(packed);

    put32(m_directory, centralSignature);
    put16(m_directory, uint16_t(unixHost << 8 | 20));
    put16(m_directory, 20);
    put16(m_directory, 0x0800);
    put16(m_directory, method);
    put32(m_directory, 0);
    put32(m_directory, crc);
    put32(m_directory, uint32_t(packed.size()));
    put32(m_directory, uint32_t(content.size()));
    put16(m_directory, uint16_t(nameBytes.size()));
    put16(m_directory, 0);
    put16(m_directory, 0);
    put16(m_directory, 0);
    put16(m_directory, 0);
    put32(m_directory, uint32_t(fullMode) << 16);
    put32(m_directory, offset);
    m_directory.append(nameBytes);
    ++m_count;
}

void ZipWriter::addTree(const QString& folder, const QString& prefix)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return;
    if (S_ISLNK(info.st_mode)) {
        addLink(prefix, AppUpdate::readLink(folder).value_or(QString()));
    } else if (S_ISREG(info.st_mode)) {
        QFile file(folder);
        addFile(prefix, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), info.st_mode & 07777);
    } else if (S_ISDIR(info.st_mode)) {
        addFolder(prefix, info.st_mode & 0777);
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
            addTree(folder + QLatin1Char('/') + name, prefix + QLatin1Char('/') + name);
    }
}

QByteArray ZipWriter::finish() const
{
    QByteArray out = m_body;
    out.append(m_directory);
    put32(out, endSignature);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint16_t(m_count));
    put16(out, uint16_t(m_count));
    put32(out, uint32_t(m_directory.size()));
    put32(out, uint32_t(m_body.size()));
    put16(out, 0);
    return out;
}

bool ZipWriter::write(const QString& path) const
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(finish()) >= 0 && file.commit();
}

} // namespace tovik
