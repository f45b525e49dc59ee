#include "core/whisper/mapped_file.h"

#include "core/memory/cold_pages.h"
#include "core/whisper/whisper_error.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik::whisper {

namespace {

WhisperError mappingError(const QString& path, const QString& why)
{
    return WhisperError(QStringLiteral("The speech model's file cannot be read: %1: %2").arg(path, why));
}

} // namespace

MappedFile::MappedFile(const QString& path)
    : m_path(path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw mappingError(path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw mappingError(path, QStringLiteral("not a regular file"));
    }
    m_size = std::size_t(info.st_size);
    m_modified = std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    if (m_size > 0) {
        void* mapped = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            const int error = errno;
            ::close(fd);
            throw mappingError(path, QString::fromLocal8Bit(std::strerror(error)));
        }
        m_data = static_cast<const std::byte*>(mapped);
        m_kept = ColdPages::keep(bytes());
    }
    ::close(fd);
}

MappedFile::~MappedFile()
{
    if (m_data)
        ::munmap(const_cast<std::byte*>(m_data), m_size);
}

} // namespace tovik::whisper
