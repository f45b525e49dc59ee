#include "core/brand/brand.h"

#include "core/brand/user_folders.h"
#include "core/log/log.h"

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
    UserFolders::makePrivateFolder(folder);
    return folder;
}

void secureSupportDirectory()
{
    if (const auto was = UserFolders::narrowFolder(supportDirectory()))
        Log::info(QStringLiteral("The support folder was open to others (mode %1); narrowed to 0700")
                      .arg(*was, 4, 8, QLatin1Char('0')));
}

} // namespace tovik::Brand
