#include "core/settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/bounded_file.h"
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

// Narrows path to mode when it grants more than mode does (group or others), and only when it
// is this user's: the mode is changed on the open file, so that what was checked is what changes.
void narrow(const QString& path, mode_t mode, const char* what, bool followLinks)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 07777 & ~mode) == 0) {
        ::close(fd);
        return;
    }
    const bool narrowed = ::fchmod(fd, mode) == 0;
    const QString failure = narrowed ? QString() : systemError();
    ::close(fd);
    if (!narrowed) {
        Log::error(QStringLiteral("Settings: cannot narrow the %1 %2: %3").arg(QString::fromLatin1(what), path, failure));
        return;
    }
    Log::info(QStringLiteral("Settings: narrowed the %1 %2 from %3 to %4")
                  .arg(QString::fromLatin1(what), path, QString::number(info.st_mode & 07777, 8),
                       QString::number(mode, 8)));
}

Contents refusedContents(const QString& path, const QString& why)
{
    Contents contents;
    contents.stamp = stamp(path);
    contents.refused = why;
    return contents;
}

} // namespace

Stamp stamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return stampOf(info);
}

Place placeOf(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat link {};
    if (::lstat(encoded.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return {path, {}};
    if (link.st_uid != ::geteuid())
        return {path, QStringLiteral("it is a link another user made")};
    char resolved[PATH_MAX];
    if (!::realpath(encoded.constData(), resolved))
        return {path, QStringLiteral("it is a link to nothing")};
    struct stat target {};
    if (::lstat(resolved, &target) != 0 || !S_ISREG(target.st_mode))
        return {path, QStringLiteral("it is a link to no regular file")};
    if (target.st_uid != ::geteuid())
        return {path, QStringLiteral("it is a link to a file of another user")};
    return {QFile::decodeName(resolved), {}};
}

std::optional<Contents> read(const QString& path)
{
    const Place place = placeOf(path);
    if (!place.refused.isEmpty())
        return refusedContents(path, place.refused);
    BoundedFile::Rules rules;
    rules.maxBytes = maxBytes;
    // What placeOf() followed is checked again on the open file: a link now at the path is
    // refused, a file that changed hands too.
    rules.followLinks = false;
    rules.ownedByUser = place.file != path;
    const BoundedFile::Result result = BoundedFile::read(place.file, rules);
    switch (result.outcome) {
    case BoundedFile::Outcome::missing:
        return Contents{};
    case BoundedFile::Outcome::failed:
        Log::error(QStringLiteral("Settings: cannot read %1: %2").arg(path, result.why));
        return std::nullopt;
    case BoundedFile::Outcome::refused:
    case BoundedFile::Outcome::read:
        break;
    }
    // The stamp is taken from the open file, so that it belongs to the bytes read even
    // when another writer renames a new file over the path meanwhile.
    Contents contents;
    // A link found at the path only on opening was never opened: its stamp is the path's.
    contents.stamp = result.info.st_ino != 0 ? stampOf(result.info) : stamp(path);
    contents.bytes = result.bytes;
    contents.refused = result.why;
    return contents;
}

QString temporaryName(const QString& name, qint64 pid)
{
    return name + u'.' + QString::number(pid) + QStringLiteral("-XXXXXX.tovik-tmp");
}

std::optional<qint64> writerOfTemporary(const QString& name)
{
    static const QRegularExpression temporary(QStringLiteral("^.+\\.([0-9]{1,10})-[A-Za-z0-9]{6}\\.tovik-tmp$"));
    const auto match = temporary.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

void removeLeftovers(const QString& folder)
{
    FolderLock lock(folder);
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const auto writer = writerOfTemporary(name);
        // A copy being written by a running process (this one too) is its writer's to finish.
        if (!writer || *writer <= 0 || ::kill(pid_t(*writer), 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray encoded = QFile::encodeName(dir.filePath(name));
        struct stat info {};
        if (::lstat(encoded.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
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
    narrow(folder, folderMode, "folder", true);
    return true;
}

void narrowFile(const QString& path)
{
    const Place place = placeOf(path);
    if (place.refused.isEmpty())
        narrow(place.file, fileMode, "file", false);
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
    const Place place = placeOf(path);
    if (!place.refused.isEmpty()) {
        Log::error(QStringLiteral("Settings: cannot write %1: %2").arg(path, place.refused));
        return std::nullopt;
    }
    const QByteArray target = QFile::encodeName(place.file);
    QByteArray temporary = QFile::encodeName(temporaryName(place.file, ::getpid()));
    const int fd = ::mkostemps(temporary.data(), int(std::strlen(".tovik-tmp")), O_CLOEXEC);
    if (fd < 0) {
        Log::error(QStringLiteral("Settings: cannot write %1: %2").arg(path, systemError()));
        return std::nullopt;
    }
    struct stat info {};
    // mkostemps makes the file 0600 whatever the umask; fchmod keeps it so should a
    // library ever differ.
    const bool ok = ::fchmod(fd, fileMode) == 0 && writeAll(fd, bytes) && ::fdatasync(fd) == 0
                    && ::fstat(fd, &info) == 0;
    const QString failure = ok ? QString() : systemError();
    ::close(fd);
    if (!ok || ::rename(temporary.constData(), target.constData()) != 0) {
        Log::error(QStringLiteral("Settings: cannot write %1: %2").arg(path, ok ? systemError() : failure));
        ::unlink(temporary.constData());
        return std::nullopt;
    }
    return stampOf(info);
}

} // namespace tovik::SettingsFile
