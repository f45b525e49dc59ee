#include "app/shell/launch_at_login.h"

#include "core/log/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tovik::LaunchAtLogin {

namespace {

// A desktop entry's Exec argument: quoted, with the characters the entry format reserves
// escaped, so that no path can add arguments or field codes of its own. The quoting's
// backslash is itself escaped by the file's string rules, hence two.
QString quotedArgument(const QString& argument)
{
    QString out;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += QStringLiteral("\\\\");
        if (c == u'%')
            out += u'%';
        out += c;
    }
    return u'"' + out + u'"';
}

} // namespace

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/tovik.desktop");
}

QString entryText(const QString& program)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tovik\n"
                          "Comment=Voice dictation\n"
                          "Exec=%1 --launched-at-login\n"
                          "Icon=tovik\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(quotedArgument(program));
}

bool set(bool on)
{
    const QString path = entryPath();
    if (!on) {
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            Log::error(QStringLiteral("Launch at login: could not remove ") + path);
            return false;
        }
        return true;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        Log::error(QStringLiteral("Launch at login: could not make the folder of ") + path);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Log::error(QStringLiteral("Launch at login: ") + file.errorString());
        return false;
    }
    file.write(entryText(QCoreApplication::applicationFilePath()).toUtf8());
    if (!file.commit()) {
        Log::error(QStringLiteral("Launch at login: ") + file.errorString());
        return false;
    }
    return true;
}

bool launchedAtLogin(bool loginSwitch, double uptime)
{
    return loginSwitch || uptime < 180;
}

double systemUptime()
{
    QFile file(QStringLiteral("/proc/uptime"));
    if (!file.open(QIODevice::ReadOnly))
        return 1e9;
    bool ok = false;
    const double seconds = QString::fromLatin1(file.readLine()).section(u' ', 0, 0).toDouble(&ok);
    return ok ? seconds : 1e9;
}

} // namespace tovik::LaunchAtLogin
