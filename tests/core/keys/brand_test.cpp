#include "core/brand/brand.h"
#include "core/brand/user_folders.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tovik {
namespace {

TEST(BrandTest, Constants)
{
    EXPECT_EQ(Brand::name(), QStringLiteral("Tovik"));
    EXPECT_EQ(Brand::bundleID(), QStringLiteral("com.kelm.tovik"));
    EXPECT_EQ(Brand::privacyURL().scheme(), QStringLiteral("https"));
    EXPECT_EQ(Brand::privacyURL().path(), QStringLiteral("/privacy"));
    EXPECT_EQ(Brand::invitePageURL().host(), Brand::privacyURL().host());
    EXPECT_EQ(Brand::invitePageURL().path(), QStringLiteral("/invite"));
    EXPECT_TRUE(Brand::contactEmail().contains(QLatin1Char('@')));
}

TEST(BrandTest, SupportDirectoryIsMadePrivateOnceAndThenLeftAlone)
{
    const QString expected = UserFolders::dataHome() + QStringLiteral("/Tovik");
    QDir(UserFolders::dataHome()).removeRecursively();

    EXPECT_EQ(Brand::supportDirectory(), expected);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(expected).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    QFile file(expected + QStringLiteral("/kept.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    EXPECT_EQ(Brand::supportDirectory(), expected);
    EXPECT_TRUE(QFile::exists(file.fileName()));
}

TEST(BrandTest, SupportDirectoryFollowsXdgDataHome)
{
    test::EnvGuard data("XDG_DATA_HOME", (test::testHome() + QStringLiteral("/elsewhere")).toUtf8());
    EXPECT_EQ(Brand::supportDirectory(), test::testHome() + QStringLiteral("/elsewhere/Tovik"));
    // A relative value is not a valid XDG folder: the default applies.
    test::EnvGuard relative("XDG_DATA_HOME", QByteArray("relative/data"));
    EXPECT_EQ(Brand::supportDirectory(), QDir::homePath() + QStringLiteral("/.local/share/Tovik"));
}

} // namespace
} // namespace tovik
