#include "platform/wayland/portal_backends.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik::platform {
namespace {

void writePortalFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Debian 12's backends as installed side by side: GNOME 43's without GlobalShortcuts, KDE's with.
TEST(PortalBackends, AnInterfaceCountsOnlyWhereTheCurrentDesktopsBackendServesIt)
{
    QTemporaryDir dir;
    writePortalFile(dir.path() + QStringLiteral("/gnome.portal"),
          "[portal]\nDBusName=org.freedesktop.impl.portal.desktop.gnome\n"
          "Interfaces=org.freedesktop.impl.portal.RemoteDesktop;org.freedesktop.impl.portal.ScreenCast;\nUseIn=gnome\n");
    writePortalFile(dir.path() + QStringLiteral("/kde.portal"),
          "[portal]\nDBusName=org.freedesktop.impl.portal.desktop.kde\n"
          "Interfaces=org.freedesktop.impl.portal.GlobalShortcuts;org.freedesktop.impl.portal.RemoteDesktop\nUseIn=KDE\n");
    const QList<PortalBackend> debian = readPortalBackends({dir.path(), dir.path() + QStringLiteral("/missing")});
    ASSERT_EQ(debian.size(), 2);
    EXPECT_EQ(debian[1].name, QStringLiteral("kde"));
    EXPECT_EQ(debian[1].useIn, QStringList{QStringLiteral("KDE")});

    QList<PortalBackend> gnome48 = debian;
    gnome48[0].interfaces.append(QStringLiteral("org.freedesktop.impl.portal.GlobalShortcuts"));
    const QString shortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
    const QString remote = QStringLiteral("org.freedesktop.portal.RemoteDesktop");

    const struct {
        const char* name;
        QList<PortalBackend> backends;
        QString interface, desktop;
        bool configured, served;
    } cases[] = {
        {"GNOME 43: KDE's shortcuts are not GNOME's", debian, shortcuts, QStringLiteral("GNOME"), false, false},
        {"a desktop list naming GNOME", debian, shortcuts, QStringLiteral("ubuntu:GNOME"), false, false},
        {"GNOME's own remote desktop", debian, remote, QStringLiteral("GNOME"), false, true},
        {"KDE's own shortcuts", debian, shortcuts, QStringLiteral("KDE"), false, true},
        {"GNOME 48 has its own", gnome48, shortcuts, QStringLiteral("GNOME"), false, true},
        {"no desktop named: the front end decides", debian, shortcuts, QString(), false, true},
        {"no backends to read: the front end decides", {}, shortcuts, QStringLiteral("GNOME"), false, true},
        {"a portals.conf chooses", debian, shortcuts, QStringLiteral("GNOME"), true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(servedByDesktop(c.backends, c.interface, c.desktop, c.configured), c.served) << c.name;
}

} // namespace
} // namespace tovik::platform
