#include "app/design/app_fonts.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik {
namespace {

TEST(AppFonts, AnInstalledProgramReadsItsSharedFontFolderAlone)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("usr/bin")));
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    // Built: the build's font folder first, then the folder beside the program.
    const QStringList built = design::appFontFolders(bin);
    ASSERT_EQ(built.size(), 2);
    EXPECT_TRUE(built.first().endsWith(QStringLiteral("/fonts")) && !built.first().startsWith(root.path()));
    EXPECT_EQ(built.last(), QDir(bin).filePath(QStringLiteral("fonts")));

    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("usr/share/tovik/fonts")));
    EXPECT_EQ(design::appFontFolders(bin), QStringList{root.filePath(QStringLiteral("usr/share/tovik/fonts"))});
}

} // namespace
} // namespace tovik
