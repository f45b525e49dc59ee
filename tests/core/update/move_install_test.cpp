#include "core/update/move_install.h"
#include "core/error.h"
#include "core/update/swap.h"

#include "update_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

#include <gtest/gtest.h>

namespace tovik {
namespace {

const QString id = QStringLiteral("com.kelm.tovik");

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
    EXPECT_EQ(MoveInstall::install(source, destination, id, f.keys()), MoveInstall::Outcome::installed);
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
    // A working folder of the test's own, so that what an earlier build left in the build's
    // tests folder cannot be taken for this run's.
    const QString working = f.path(QStringLiteral("working"));
    ASSERT_TRUE(QDir().mkpath(working));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(working);
    const std::shared_ptr<void> back(nullptr, [&previous](void*) { QDir::setCurrent(previous); });
    const QString source = f.makeApp(QStringLiteral("Downloads"), 5);
    const QString older = f.makeApp(QStringLiteral("opt"), 4);
    EXPECT_EQ(MoveInstall::install(source, older, id, f.keys()), MoveInstall::Outcome::installed);
    EXPECT_EQ(programOf(older), programOf(source));
    EXPECT_FALSE(QFile::exists(AppUpdate::sibling(older, QStringLiteral("update"))));

    const QString newer = f.makeApp(QStringLiteral("opt2"), 9);
    const QByteArray kept = programOf(newer);
    EXPECT_EQ(MoveInstall::install(source, newer, id, f.keys()), MoveInstall::Outcome::keptNewer);
    EXPECT_EQ(programOf(newer), kept);
    EXPECT_TRUE(QFileInfo::exists(dataHome + QStringLiteral("/Trash/files/.Tovik-update.app"))) << "the older copy is in the trash";
    EXPECT_FALSE(QFileInfo::exists(working + QStringLiteral("/files/.Tovik-update.app")));
}

// A copy changed after signing, signed by another key, of another program or without the
// release key's signature (when this build carries that key) is not moved in: the
// destination stays as it was and no half-made copy is left beside it.
TEST(MoveInstall, RefusesACopyThatFailsVerification)
{
    test::UpdateFixture f;
    test::UpdateFixture other;
    test::EnvGuard data("XDG_DATA_HOME", f.path(QStringLiteral("data")).toUtf8());
    struct Case {
        const char* name;
        std::function<QString()> source;
        bool withRelease;
        const char* reason;
    };
    const Case cases[] = {
        {"changed",
         [&] {
             const QString app = f.makeApp(QStringLiteral("changed"), 5);
             test::UpdateFixture::write(app + QStringLiteral("/bin/tovik"), "evil", 0755);
             return app;
         },
         false, "The update isn't signed by Tovik: bin/tovik was changed after signing"},
        {"another key", [&] { return other.makeApp(QStringLiteral("other"), 5); }, false,
         "The update isn't signed by Tovik: the signature doesn't match"},
        {"another program", [&] { return f.makeApp(QStringLiteral("id"), 5, QStringLiteral("org.example.evil")); }, false,
         "The download is a different app (org.example.evil)"},
        {"not countersigned", [&] { return f.makeApp(QStringLiteral("plain"), 5); }, true,
         "Apple hasn't notarized the update: it carries no release signature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = c.source();
        const QString empty = f.path(QStringLiteral("opt-") + QString::fromUtf8(c.name) + QStringLiteral("/Tovik.app"));
        const QString older = f.makeApp(QStringLiteral("old-") + QString::fromUtf8(c.name), 4);
        const QByteArray kept = programOf(older);
        for (const QString& destination : {empty, older}) {
            try {
                MoveInstall::install(source, destination, id, f.keys(c.withRelease));
                ADD_FAILURE() << "moved in";
            } catch (const Error& e) {
                EXPECT_EQ(e.description(), QString::fromUtf8(c.reason));
            }
            EXPECT_FALSE(QFile::exists(AppUpdate::sibling(destination, QStringLiteral("update"))));
        }
        EXPECT_FALSE(QFile::exists(empty));
        EXPECT_EQ(programOf(older), kept);
    }
    // Countersigned, it goes in where the build carries the release key.
    const QString notarized = f.makeApp(QStringLiteral("notarized"), 5, QStringLiteral("com.kelm.tovik"), true);
    EXPECT_EQ(MoveInstall::install(notarized, f.path(QStringLiteral("opt-ok/Tovik.app")), id, f.keys(true)),
              MoveInstall::Outcome::installed);
}

} // namespace
} // namespace tovik
