#include "core/update/update_files.h"

#include "core/error.h"
#include "core/update/update_failure.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik::AppUpdate {

namespace {

void copyFile(const QString& from, const QString& to, mode_t mode)
{
    mode = installedMode(mode, false);
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        throw Error(systemText(errno));
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        throw Error(systemText(error));
    }
    char buffer[1 << 16];
    int error = 0;
    for (;;) {
        const ssize_t read = ::read(in, buffer, sizeof buffer);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0) {
            error = read < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < read;) {
            const ssize_t written = ::write(out, buffer + done, size_t(read - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0) {
                error = errno;
                break;
            }
            done += written;
        }
        if (error)
            break;
    }
    ::close(in);
    if (::close(out) != 0 && !error)
        error = errno;
    if (error)
        throw Error(systemText(error));
    ::chmod(QFile::encodeName(to).constData(), mode);
}

} // namespace

unsigned installedMode(unsigned mode, bool folder)
{
    return folder || (mode & S_IXUSR) ? 0755 : 0644;
}

bool linkStaysInside(const QString& target)
{
    return !target.isEmpty() && !target.startsWith(QLatin1Char('/'))
        && !target.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString makePrivateFolder(const QString& parent, const QString& prefix)
{
    QByteArray path = QFile::encodeName(QDir(parent).filePath(prefix + QStringLiteral("XXXXXX")));
    if (::mkdtemp(path.data()) == nullptr) {
        const int error = errno;
        throw Failure::download(QStringLiteral("no folder for it in ") + parent + QStringLiteral(" (") + systemText(error) + QLatin1Char(')'));
    }
    return QFile::decodeName(path);
}

bool isFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<QString> readLink(const QString& path)
{
    char buffer[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    if (length < 0 || size_t(length) >= sizeof buffer)
        return std::nullopt;
    return QFile::decodeName(QByteArray(buffer, int(length)));
}

void remove(const QString& path)
{
    if (isFolder(path))
        QDir(path).removeRecursively();
    else
        ::unlink(QFile::encodeName(path).constData());
}

void copyTree(const QString& from, const QString& to)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(from).constData(), &info) != 0)
        throw Error(systemText(errno));
    if (S_ISLNK(info.st_mode)) {
        const auto target = readLink(from);
        if (!target || ::symlink(QFile::encodeName(*target).constData(), QFile::encodeName(to).constData()) != 0)
            throw Error(systemText(target ? errno : EIO));
        return;
    }
    if (S_ISREG(info.st_mode)) {
        copyFile(from, to, info.st_mode);
        return;
    }
    if (!S_ISDIR(info.st_mode))
        throw Error(from + QStringLiteral(" is not a file, folder or link"));
    if (::mkdir(QFile::encodeName(to).constData(), 0700) != 0)
        throw Error(systemText(errno));
    const QStringList names = QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        copyTree(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
    ::chmod(QFile::encodeName(to).constData(), installedMode(info.st_mode, true));
}

} // namespace tovik::AppUpdate
