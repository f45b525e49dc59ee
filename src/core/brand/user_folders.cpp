#include "core/brand/user_folders.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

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

bool makeFolder(const QString& path, unsigned mode)
{
    const QString parent = QFileInfo(path).absolutePath();
    QDir().mkpath(parent);
    if (::mkdir(QFile::encodeName(path).constData(), mode) == 0 || errno == EEXIST)
        return QFileInfo(path).isDir();
    return false;
}

} // namespace tovik::UserFolders
