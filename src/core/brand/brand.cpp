#include "core/brand/brand.h"

#include "core/brand/user_folders.h"

namespace tovik::Brand {

QString name()
{
    return QStringLiteral("Tovik");
}

QString bundleID()
{
    return QStringLiteral("com.kelm.tovik");
}

QString webHost()
{
    return QStringLiteral("tovik.app");
}

const QUrl& privacyURL()
{
    static const QUrl url(QStringLiteral("https://") + webHost() + QStringLiteral("/privacy"));
    return url;
}

const QUrl& invitePageURL()
{
    static const QUrl url(QStringLiteral("https://") + webHost() + QStringLiteral("/invite"));
    return url;
}

QString contactEmail()
{
    return QStringLiteral("hello@tovik.app");
}

QString supportDirectory()
{
    const QString folder = UserFolders::dataHome() + QLatin1Char('/') + name();
    UserFolders::makeFolder(folder, 0700);
    return folder;
}

} // namespace tovik::Brand
