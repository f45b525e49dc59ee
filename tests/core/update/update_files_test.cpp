#include "core/update/update_failure.h"
#include "core/update/update_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// A copy (the move from a download folder, or the swap onto another disk) gives every
// item its installed mode, so nothing of the copy is writable by other users.
TEST(CopyTree, GivesEveryItemItsInstalledMode)
{
    QTemporaryDir temp;
    const QString from = temp.path() + QStringLiteral("/from");
    const std::pair<const char*, mode_t> files[] = {
        {"run", 0777}, {"owner-run", 0700}, {"data", 0666}, {"sub/kept", 0600}, {"sub/read-only", 0444},
    };
    for (const auto& [name, mode] : files) {
        const QString path = from + QLatin1Char('/') + QString::fromUtf8(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
    }
    ::chmod(QFile::encodeName(from + QStringLiteral("/sub")).constData(), 0777);
    ::chmod(QFile::encodeName(from).constData(), 0700);
    const QString to = temp.path() + QStringLiteral("/to");
    AppUpdate::copyTree(from, to);
    const std::pair<const char*, mode_t> expected[] = {
        {"", 0755},     {"run", 0755},      {"owner-run", 0755},         {"data", 0644},
        {"sub", 0755},  {"sub/kept", 0644}, {"sub/read-only", 0644},
    };
    for (const auto& [name, mode] : expected) {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(to + QLatin1Char('/') + QString::fromUtf8(name)).constData(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 07777, mode) << name;
    }
}

} // namespace
} // namespace tovik
