#include "core/update/move_install.h"
#include "core/update/swap.h"

#include "update_fixture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tovik {
namespace {

QByteArray programOf(const QString& app)
{
    QFile f(app + QStringLiteral("/bin/tovik"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(MoveInstall, NeededOnlyFromDownloadsOrDesktop)
{
    const QString home = QStringLiteral("/home/u");
    // clang-format off
    const std::pair<const char*, bool> cases[] = {
        {"/home/u/Downloads/Tovik.app", true},
        {"/home/u/Desktop/Tovik.app", true},
        {"/home/u/.local/opt/Tovik.app", false},
        {"/opt/Tovik.app", false},
        {"/home/u/Documents/Tovik.app", false},
        {"/media/u/usb/Tovik.app", false},
    };
    // clang-format on
    for (const auto& [path, needed] : cases)
        EXPECT_EQ(MoveInstall::needed(QString::fromUtf8(path), home), needed) << path;
}

TEST(MoveInstall, InstallsIntoAnEmptyFolder)
{
    test::UpdateFixture f;
    const QString source = f.makeApp(QStringLiteral("Downloads"), 5);
    const QString destination = f.path(QStringLiteral("opt/Tovik.app"));
    EXPECT_EQ(MoveInstall::install(source, destination), MoveInstall::Outcome::installed);
    EXPECT_EQ(programOf(destination), programOf(source));
    EXPECT_FALSE(QFile::exists(AppUpdate::sibling(destination, QStringLiteral("update"))));
}

TEST(MoveInstall, ExchangesWithAnOlderCopyAndKeepsANewerOne)
{
    test::UpdateFixture f;
    // The trash, in a data folder that exists: without one the copy moved aside would land
    // in the working folder (the build's tests folder), on every run.
    const QString dataHome = f.path(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(dataHome));
    test::EnvGuard data("XDG_DATA_HOME", dataHome.toUtf8());
    const QString source = f.makeApp(QStringLiteral("Downloads"), 5);
    const QString older = f.makeApp(QStringLiteral("opt"), 4);
    EXPECT_EQ(MoveInstall::install(source, older), MoveInstall::Outcome::installed);
    EXPECT_EQ(programOf(older), programOf(source));
    EXPECT_FALSE(QFile::exists(AppUpdate::sibling(older, QStringLiteral("update"))));

    const QString newer = f.makeApp(QStringLiteral("opt2"), 9);
    const QByteArray kept = programOf(newer);
    EXPECT_EQ(MoveInstall::install(source, newer), MoveInstall::Outcome::keptNewer);
    EXPECT_EQ(programOf(newer), kept);
    EXPECT_TRUE(QFileInfo::exists(dataHome + QStringLiteral("/Trash/files/.Tovik-update.app"))) << "the older copy is in the trash";
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("files/.Tovik-update.app"))));
}

} // namespace
} // namespace tovik
