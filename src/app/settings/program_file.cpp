#include "app/settings/program_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tovik::ProgramFile {

QString forRelaunch(const QString& running, const QString& appImage, const QString& appDir, bool (*exists)(const QString&))
{
    if (appImage.isEmpty() || appDir.isEmpty() || !QDir::isAbsolutePath(appImage) || !QDir::isAbsolutePath(appDir))
        return running;
    const QString mount = QDir::cleanPath(appDir) + QLatin1Char('/');
    if (!QDir::cleanPath(running).startsWith(mount) || !exists(appImage))
        return running;
    return QDir::cleanPath(appImage);
}

QString own()
{
    return forRelaunch(QCoreApplication::applicationFilePath(), qEnvironmentVariable("APPIMAGE"), qEnvironmentVariable("APPDIR"),
                       [](const QString& file) { return QFileInfo(file).isFile(); });
}

} // namespace tovik::ProgramFile
