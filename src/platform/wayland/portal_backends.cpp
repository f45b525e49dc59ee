#include "platform/wayland/portal_backends.h"

#include "core/brand/user_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tovik::platform {

namespace {

constexpr qint64 longestPortalFile = 64 * 1024;

QStringList listOf(const QString& value)
{
    QStringList items = value.split(u';', Qt::SkipEmptyParts);
    for (QString& item : items)
        item = item.trimmed();
    items.removeAll(QString());
    return items;
}

QStringList desktopsOf(const QString& currentDesktop)
{
    return currentDesktop.split(u':', Qt::SkipEmptyParts);
}

} // namespace

QList<PortalBackend> readPortalBackends(const QStringList& folders)
{
    QList<PortalBackend> backends;
    for (const QString& folder : folders) {
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.portal")}, QDir::Files, QDir::Name);
        for (const QFileInfo& info : files) {
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            PortalBackend backend{info.completeBaseName(), {}, {}};
            for (const QByteArray& raw : file.read(longestPortalFile).split('\n')) {
                const QString line = QString::fromUtf8(raw).trimmed();
                if (line.startsWith(QStringLiteral("Interfaces=")))
                    backend.interfaces = listOf(line.mid(11));
                else if (line.startsWith(QStringLiteral("UseIn=")))
                    backend.useIn = listOf(line.mid(6));
            }
            backends.append(backend);
        }
    }
    return backends;
}

QStringList portalBackendFolders()
{
    const QString own = qEnvironmentVariable("XDG_DESKTOP_PORTAL_DIR");
    if (!own.isEmpty())
        return {own};
    QStringList folders;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.append(data + QStringLiteral("/xdg-desktop-portal/portals"));
    return folders;
}

bool portalsConfigured(const QString& currentDesktop)
{
    QStringList names{QStringLiteral("portals.conf")};
    for (const QString& desktop : desktopsOf(currentDesktop))
        names.append(desktop.toLower() + QStringLiteral("-portals.conf"));
    QStringList folders{UserFolders::home() + QStringLiteral("/.config/xdg-desktop-portal"),
                        QStringLiteral("/etc/xdg/xdg-desktop-portal")};
    for (const QString& config : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        folders.append(config + QStringLiteral("/xdg-desktop-portal"));
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.append(data + QStringLiteral("/xdg-desktop-portal"));
    for (const QString& folder : folders)
        for (const QString& name : names)
            if (QFileInfo::exists(folder + u'/' + name))
                return true;
    return false;
}

bool servedByDesktop(const QList<PortalBackend>& backends, const QString& interface, const QString& currentDesktop,
                     bool configured)
{
    const QStringList desktops = desktopsOf(currentDesktop);
    if (configured || desktops.isEmpty() || backends.isEmpty())
        return true;
    const QString wanted = QStringLiteral("org.freedesktop.impl.portal.") + interface.section(u'.', -1);
    for (const PortalBackend& backend : backends) {
        if (!backend.interfaces.contains(wanted))
            continue;
        for (const QString& desktop : desktops)
            if (backend.useIn.contains(desktop, Qt::CaseInsensitive))
                return true;
    }
    return false;
}

} // namespace tovik::platform
