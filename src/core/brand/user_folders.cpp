#include "core/brand/user_folders.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik::UserFolders {

namespace {
QString xdgFolder(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return home() + fallback;
}
} // namespace

QString home()
{
    return QDir::homePath();
}

QString dataHome()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
}

QString stateHome()
{
    return xdgFolder("XDG_STATE_HOME", QStringLiteral("/.local/state"));
}

QString cacheHome()
{
    return xdgFolder("XDG_CACHE_HOME", QStringLiteral("/.cache"));
}

QString runtimeHome()
{
    const QString value = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    // Not a shared folder such as /tmp, where another user could make the name first.
    return cacheHome() + QStringLiteral("/tovik-runtime");
}

bool makeFolder(const QString& path, unsigned mode)
{
    const QString parent = QFileInfo(path).absolutePath();
    QDir().mkpath(parent);
    if (::mkdir(QFile::encodeName(path).constData(), mode) == 0 || errno == EEXIST)
        return QFileInfo(path).isDir();
    return false;
}

bool makePrivateFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).absolutePath();
    if (parent != clean && !makePrivateFolder(parent))
        return false;
    const QByteArray native = QFile::encodeName(clean);
    if (::mkdir(native.constData(), 0700) == 0) {
        // The umask may have taken the owner's own bits away.
        ::chmod(native.constData(), 0700);
        return true;
    }
    return errno == EEXIST && QFileInfo(clean).isDir();
}

std::optional<unsigned> narrowFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return std::nullopt;
    const unsigned mode = info.st_mode & 07777;
    if ((mode & 077) == 0)
        return std::nullopt;
    if (::chmod(native.constData(), mode & 0700) != 0)
        return std::nullopt;
    return mode;
}

} // namespace tovik::UserFolders
