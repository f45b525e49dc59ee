#include "core/settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/log/log.h"

namespace tovik::SettingsFile {

namespace {

constexpr mode_t folderMode = 0700;
constexpr mode_t fileMode = 0600;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

Stamp stampOf(const struct stat& info)
{
    return Stamp{true, info.st_dev, info.st_ino, info.st_size,
                 qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

// Narrows path to mode when it grants more than mode does (group or others).
void narrow(const QString& path, mode_t mode, const char* what)
{
    struct stat info {};
    const QByteArray encoded = QFile::encodeName(path);
    if (::stat(encoded.constData(), &info) != 0 || (info.st_mode & 07777 & ~mode) == 0)
        return;
    if (::chmod(encoded.constData(), mode) != 0) {
        Log::error(QStringLiteral("Settings: cannot narrow the %1 %2: %3")
                       .arg(QString::fromLatin1(what), path, systemError()));
        return;
    }
    Log::info(QStringLiteral("Settings: narrowed the %1 %2 from %3 to %4")
                  .arg(QString::fromLatin1(what), path, QString::number(info.st_mode & 07777, 8),
                       QString::number(mode, 8)));
}

} // namespace

Stamp stamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return stampOf(info);
}

std::optional<Contents> read(const QString& path)
{
    // Non-blocking, so that a FIFO at the path cannot hold the open up.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return Contents{};
        Log::error(QStringLiteral("Settings: cannot read %1: %2").arg(path, systemError()));
        return std::nullopt;
    }
    // The stamp is taken from the open file, so that it belongs to the bytes read even
    // when another writer renames a new file over the path meanwhile.
    struct stat info {};
    Contents contents;
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && (!S_ISREG(info.st_mode) || info.st_size > maxBytes)) {
        contents.stamp = stampOf(info);
        contents.refused = S_ISREG(info.st_mode)
            ? QStringLiteral("it is larger than %1 MB").arg(maxBytes / (1024 * 1024))
            : QStringLiteral("it is not a regular file");
        ::close(fd);
        return contents;
    }
    if (ok) {
        contents.stamp = stampOf(info);
        contents.bytes.reserve(qsizetype(info.st_size));
        char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            contents.bytes.append(buffer, got);
            // A file that grows while it is read is bounded all the same.
            if (contents.bytes.size() > maxBytes) {
                contents.bytes.clear();
                contents.refused = QStringLiteral("it is larger than %1 MB").arg(maxBytes / (1024 * 1024));
                break;
            }
        }
    }
    if (!ok)
        Log::error(QStringLiteral("Settings: cannot read %1: %2").arg(path, systemError()));
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return contents;
}

void removeLeftovers(const QString& folder)
{
    FolderLock lock(folder);
    QDir dir(folder);
    // mkostemp's six letters and digits after a settings file's name; a suffix of lower-case
    // letters only reads as a word (".json.backup"), more likely the user's own copy.
    static const QRegularExpression temporary(QStringLiteral("^.+\\.json(?:\\.unreadable-[0-9-]+)?\\.([A-Za-z0-9]{6})$"));
    static const QRegularExpression word(QStringLiteral("^[a-z]{6}$"));
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const auto match = temporary.match(name);
        if (!match.hasMatch() || word.match(match.captured(1)).hasMatch())
            continue;
        const QByteArray encoded = QFile::encodeName(dir.filePath(name));
        struct stat info {};
        if (::lstat(encoded.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid())
            continue;
        if (::unlink(encoded.constData()) == 0)
            Log::info(QStringLiteral("Settings: removed %1, left by a write that did not finish").arg(name));
    }
}

bool preparePrivateFolder(const QString& folder)
{
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), folderMode) != 0 && errno != EEXIST) {
        // Parents first (they keep the user's usual modes), then the folder itself.
        if (errno != ENOENT || !QDir().mkpath(QFileInfo(folder).absolutePath())
            || (::mkdir(encoded.constData(), folderMode) != 0 && errno != EEXIST)) {
            Log::error(QStringLiteral("Settings: cannot create %1: %2").arg(folder, systemError()));
            return false;
        }
    }
    if (!QFileInfo(folder).isDir()) {
        Log::error(QStringLiteral("Settings: %1 is not a folder").arg(folder));
        return false;
    }
    // mkdir's mode is cut by the umask only, never widened, so a fresh folder is at most
    // 0700; one left wider by an older build is narrowed here.
    narrow(folder, folderMode, "folder");
    return true;
}

void narrowFile(const QString& path)
{
    narrow(path, fileMode, "file");
}

FolderLock::FolderLock(const QString& folder)
    : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd < 0)
        return;
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            // Without the lock the write still replaces the file whole; it only may
            // race with another process's.
            Log::error(QStringLiteral("Settings: cannot lock %1: %2").arg(folder, systemError()));
            break;
        }
    }
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<Stamp> replace(const QString& path, const QByteArray& bytes)
{
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::error(QStringLiteral("Settings: cannot write %1: %2").arg(path, systemError()));
        return std::nullopt;
    }
    struct stat info {};
    // mkostemp makes the file 0600 whatever the umask; fchmod keeps it so should a
    // library ever differ.
    const bool ok = ::fchmod(fd, fileMode) == 0 && writeAll(fd, bytes) && ::fdatasync(fd) == 0
                    && ::fstat(fd, &info) == 0;
    const QString failure = ok ? QString() : systemError();
    ::close(fd);
    if (!ok || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        Log::error(QStringLiteral("Settings: cannot write %1: %2").arg(path, ok ? systemError() : failure));
        ::unlink(temporary.constData());
        return std::nullopt;
    }
    return stampOf(info);
}

} // namespace tovik::SettingsFile
