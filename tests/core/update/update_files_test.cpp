#include "core/update/update_failure.h"
#include "core/update/update_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace tovik {
namespace {

TEST(PrivateFolder, FreshNamesOnlyTheOwnerMayEnter)
{
    QTemporaryDir temp;
    const QString a = AppUpdate::makePrivateFolder(temp.path(), QStringLiteral("58-"));
    const QString b = AppUpdate::makePrivateFolder(temp.path(), QStringLiteral("58-"));
    EXPECT_NE(a, b);
    for (const QString& folder : {a, b}) {
        EXPECT_TRUE(folder.startsWith(temp.path() + QStringLiteral("/58-")));
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    const QString missing = temp.path() + QStringLiteral("/missing");
    try {
        AppUpdate::makePrivateFolder(missing, QStringLiteral("58-"));
        ADD_FAILURE() << "made";
    } catch (const AppUpdate::Failure& f) {
        EXPECT_EQ(f, AppUpdate::Failure::download(QStringLiteral("no folder for it in ") + missing + QStringLiteral(" (") +
                                                  AppUpdate::systemText(ENOENT) + QLatin1Char(')')));
    }
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(PrivateFolder, IsFolderDoesNotFollowALink)
{
    QTemporaryDir temp;
    const QString link = temp.path() + QStringLiteral("/link");
    QFile::link(temp.path(), link);
    EXPECT_TRUE(AppUpdate::isFolder(temp.path()));
    EXPECT_FALSE(AppUpdate::isFolder(link));
    EXPECT_FALSE(AppUpdate::isFolder(temp.path() + QStringLiteral("/none")));
}

} // namespace
} // namespace tovik
