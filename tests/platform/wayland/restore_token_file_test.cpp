#include "platform/wayland/restore_token_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tovik::platform {
namespace {

mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

void writeToken(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The token lets the desktop skip its consent: the owner's alone, in a private folder made
// for it; a token kept where an earlier version kept it still serves once and then moves.
TEST(RestoreTokenFile, KeptForTheOwnerAloneAndMovedFromItsFormerPlace)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/state/Tovik/remote-desktop-token");
    const QString former = dir.path() + QStringLiteral("/former-token");
    writeToken(former, "old-token\n");
    const RestoreTokenFile file(path, former);

    EXPECT_EQ(file.load(), QStringLiteral("old-token"));
    ::umask(022);
    ASSERT_TRUE(file.save(QStringLiteral("fresh-token")));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(dir.path() + QStringLiteral("/state/Tovik")), 0700u);
    EXPECT_FALSE(QFile::exists(former)) << "the token was left in two places";
    EXPECT_EQ(file.load(), QStringLiteral("fresh-token"));

    // Refused by the desktop: forgotten, so the next start asks.
    EXPECT_FALSE(file.save({}));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(file.load().isEmpty());
}

} // namespace
} // namespace tovik::platform
