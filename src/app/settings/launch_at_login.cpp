#include "app/settings/launch_at_login.h"
#include "app/settings/program_file.h"

#include "core/log/log.h"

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
    return !change(on).has_value();
}

std::optional<QString> change(bool on)
{
    const QString path = entryPath();
    const auto fail = [](const QString& reason) {
        Log::error(QStringLiteral("Launch at login: ") + reason);
        return std::optional<QString>(reason);
    };
    if (!on) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            return fail(QStringLiteral("could not remove ") + path);
        return std::nullopt;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("could not make the folder of ") + path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    file.write(entryText(ProgramFile::own()).toUtf8());
    if (!file.commit())
        return fail(file.errorString());
    return std::nullopt;
}

bool isEnabled()
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.read(64 * 1024));
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed == u"Hidden=true" || trimmed == u"X-GNOME-Autostart-enabled=false")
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
