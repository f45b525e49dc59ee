#include "core/update/updater.h"

#include "core/log/log.h"
#include "core/update/bundle_layout.h"
#include "core/update/swap.h"
#include "core/update/zip_writer.h"

#include "fakes/fake_release_server.h"
#include "support/test_support.h"
#include "update_fixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QProcess>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovik {
namespace {

using State = Updater::State;

// The log written since `from` (a size of the log file).
QString logSince(qint64 from)
{
    Log::flush();
    QFile file(Log::fileURL());
    file.open(QIODevice::ReadOnly);
    file.seek(from);
    return QString::fromUtf8(file.readAll());
}

qint64 logSize()
{
    Log::flush();
    return QFileInfo(Log::fileURL()).size();
}

QByteArray programOf(const QString& app)
{
    QFile f(app + QStringLiteral("/bin/tovik"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class UpdaterTest : public ::testing::Test {
protected:
    test::UpdateFixture f;
    fakes::FakeReleaseServer server;
    QString installed = f.makeApp(QStringLiteral("apps"), 1);
    QString cache = f.path(QStringLiteral("cache"));
    QList<QUrl> opened;
    int terminated = 0;
    QList<QStringList> started;

    Updater::Environment environment(bool testRun = true)
    {
        Updater::Environment e;
        e.bundle = installed;
        e.bundleID = QStringLiteral("com.kelm.tovik");
        e.currentBuild = 1;
        e.keys = f.keys();
        if (testRun) {
            e.variables.insert(QStringLiteral("TOVIK_UPDATE_MANIFEST"), server.manifestURL().toString());
            e.variables.insert(QStringLiteral("TOVIK_UPDATE_CACHE"), cache);
            e.variables.insert(QStringLiteral("TOVIK_UPDATE_ALLOW_UNNOTARIZED"), QStringLiteral("1"));
        }
        e.cacheRoot = f.path(QStringLiteral("user-cache"));
        e.manifestURL = server.manifestURL();
        e.downloadURL = QUrl(QStringLiteral("https://backend.example/downloads/Tovik.zip"));
        e.openURL = [this](const QUrl& url) { opened.append(url); };
        e.terminate = [this] { ++terminated; };
        e.startProcess = [this](const QString& program, const QStringList& args) {
            started.append(QStringList{program} + args);
            return true;
        };
        return e;
    }

    static void check(Updater& updater)
    {
        bool done = false;
        updater.check([&] { done = true; });
        ASSERT_TRUE(test::waitUntil([&] { return done; }, std::chrono::seconds(60)));
    }

    QString stagedRoot() const { return cache + QStringLiteral("/Updates"); }
    QStringList stagingFolders() const { return QDir(stagedRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }
};

TEST_F(UpdaterTest, StagesAVerifiedBuildAndInstallsItOnQuit)
{
    server.publishApp(f.makeApp(QStringLiteral("release"), 2), 2);
    Updater updater(environment());
    check(updater);
    ASSERT_EQ(updater.state(), State::ready(2));
    ASSERT_TRUE(updater.staged());
    EXPECT_TRUE(updater.staged()->folder.startsWith(stagedRoot() + QStringLiteral("/2-")));
    EXPECT_FALSE(QFile::exists(updater.staged()->folder + QStringLiteral("/Tovik-2.zip"))); // verified, then dropped
    struct stat info {};
    ::stat(QFile::encodeName(updater.staged()->folder).constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The same build again: nothing is downloaded twice.
    server.http().clearRecords();
    check(updater);
    EXPECT_EQ(updater.state(), State::ready(2));
    EXPECT_EQ(server.http().requestCount(), 1);

    const QString folder = updater.staged()->folder;
    bool quit = false;
    ASSERT_TRUE(updater.installBeforeQuit(10, [&] { quit = true; }));
    EXPECT_TRUE(updater.isQuitting());
    ASSERT_TRUE(test::waitUntil([&] { return quit && !updater.staged(); }));
    EXPECT_EQ(updater.state(), State::installing());
    EXPECT_EQ(programOf(installed), programOf(f.path(QStringLiteral("release/Tovik.app"))));
    EXPECT_FALSE(QFile::exists(folder));
    EXPECT_FALSE(QFile::exists(AppUpdate::sibling(installed, QStringLiteral("update"))));
    // Nothing more to install: the next quit goes at once.
    EXPECT_FALSE(updater.installBeforeQuit(10, [] {}));
}

// A release that fails a check is refused: logged with its reason, the updater idle, and
// no notice that links a download.
TEST_F(UpdaterTest, EveryRefusedReleaseLeavesTheUpdaterIdleWithoutADownloadOffer)
{
    struct Case {
        const char* name;
        std::function<void()> publish;
        const char* reason; // the start of the reason
    };
    const auto unsafeArchive = [this] {
        ZipWriter zip;
        zip.addFile(QStringLiteral("Tovik.app/../evil"), "x");
        const QString archive = f.path(QStringLiteral("unsafe.zip"));
        zip.write(archive);
        server.publishArchive(archive, 2);
    };
    const Case cases[] = {
        {"checksum mismatch",
         [this] {
             server.publishApp(f.makeApp(QStringLiteral("c1"), 2), 2);
             server.setManifest(R"({"build": 2, "sha256": "00"})");
         },
         "The download doesn't match the published checksum"},
        {"no checksum",
         [this] {
             server.publishApp(f.makeApp(QStringLiteral("c2"), 2), 2);
             server.setManifest(R"({"build": 2})");
         },
         "The release has no checksum"},
        {"another key",
         [this] {
             test::UpdateFixture other;
             server.publishApp(other.makeApp(QStringLiteral("c3"), 2), 2);
         },
         "The update isn't signed by Tovik: the signature doesn't match"},
        {"no signature",
         [this] {
             const QString app = f.makeApp(QStringLiteral("c4"), 2);
             QFile::remove(app + QLatin1Char('/') + BundleLayout::signature());
             server.publishApp(app, 2);
         },
         "The update isn't signed by Tovik: it carries no signature"},
        {"unsafe archive", unsafeArchive, "Couldn't unpack the update: Tovik.app/../evil climbs out"},
        {"another build inside", [this] { server.publishApp(f.makeApp(QStringLiteral("c5"), 3), 2); }, "The download is build 3, not newer"},
        {"archive missing",
         [this] {
             server.publishApp(f.makeApp(QStringLiteral("c6"), 2), 2);
             server.setArchive(2, "gone", 404);
         },
         "The update couldn't be downloaded: the server answered 404"},
        {"manifest alone",
         [this] {
             server.setArchive(2, "gone", 404);
             server.setManifest(R"({"build": 2})");
         },
         "The release has no checksum"},
        {"another program",
         [this] { server.publishApp(f.makeApp(QStringLiteral("c7"), 2, QStringLiteral("org.example.evil")), 2); },
         "The download is a different app (org.example.evil)"},
        {"a bomb beside the signed files",
         [this] {
             ZipWriter zip;
             zip.addTree(f.makeApp(QStringLiteral("c8"), 2), QStringLiteral("Tovik.app"));
             zip.addFile(QStringLiteral("Tovik.app/filler"), QByteArray(30'000'000, '\0'));
             const QString archive = f.path(QStringLiteral("bomb.zip"));
             zip.write(archive);
             server.publishArchive(archive, 2);
         },
         "Couldn't unpack the update: it unpacks to more than the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.publish();
        const qint64 mark = logSize();
        Updater updater(environment());
        check(updater);
        EXPECT_EQ(updater.state(), State::idle());
        EXPECT_TRUE(logSince(mark).contains(QStringLiteral("Update to build 2 refused: ") + QString::fromUtf8(c.reason)))
            << logSince(mark).toStdString();
        EXPECT_FALSE(logSince(mark).contains(QStringLiteral("Offering the download page")));
        EXPECT_FALSE(updater.staged());
        EXPECT_TRUE(stagingFolders().isEmpty());
        EXPECT_EQ(programOf(installed), programOf(f.path(QStringLiteral("apps/Tovik.app"))));
        // A test run never opens the browser.
        updater.openDownloadPage();
        EXPECT_TRUE(opened.isEmpty());
    }
}

// The genuine files re-packed world-writable: signed contents, but no mode of the archive
// reaches the installed copy.
TEST_F(UpdaterTest, ARepackedReleaseInstallsWithInstalledModesOnly)
{
    const QString app = f.makeApp(QStringLiteral("release"), 2);
    QDirIterator items(app, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (items.hasNext()) {
        const QString path = items.next();
        if (!items.fileInfo().isSymLink())
            ::chmod(QFile::encodeName(path).constData(), items.fileInfo().isDir() || items.fileInfo().isExecutable() ? 0777 : 0666);
    }
    ::chmod(QFile::encodeName(app).constData(), 0777);
    server.publishApp(app, 2);
    Updater updater(environment());
    check(updater);
    ASSERT_EQ(updater.state(), State::ready(2));
    bool quit = false;
    ASSERT_TRUE(updater.installBeforeQuit(10, [&] { quit = true; }));
    ASSERT_TRUE(test::waitUntil([&] { return quit && !updater.staged(); }));
    ASSERT_EQ(programOf(installed), programOf(app));
    QStringList writable;
    QDirIterator installedItems(installed, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDirIterator::Subdirectories);
    QStringList paths{installed};
    while (installedItems.hasNext())
        paths.append(installedItems.next());
    for (const QString& path : paths) {
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        if (!S_ISLNK(info.st_mode) && (info.st_mode & 07022) != 0)
            writable.append(path);
    }
    EXPECT_TRUE(writable.isEmpty()) << writable.join(QLatin1Char(' ')).toStdString();
}

TEST_F(UpdaterTest, NoNewerBuildLeavesTheStateAlone)
{
    server.publishApp(f.makeApp(QStringLiteral("same"), 1), 1);
    Updater updater(environment());
    check(updater);
    EXPECT_EQ(updater.state(), State::idle());
    EXPECT_EQ(server.http().requestCount(), 1); // the manifest only
}

// An updater gone while its check waits on the running copy's verdict: when that work ends,
// the check's frame goes too, with everything it holds.
TEST_F(UpdaterTest, ACheckLeftWaitingByAGoneUpdaterIsReleased)
{
    // The running copy's release signature is a pipe: reading the verdict waits on the
    // worker until the test lets it go.
    const QByteArray pipe = QFile::encodeName(installed + QLatin1Char('/') + BundleLayout::releaseSignature());
    QFile::remove(QString::fromLocal8Bit(pipe));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    auto env = environment();
    env.keys = f.keys(true);

    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    int writer = -1;
    {
        Updater updater(env);
        updater.check([held = std::exchange(held, nullptr)] {});
        // The worker has the pipe open (a writer can open it only then): the check waits.
        ASSERT_TRUE(test::waitUntil([&] { return (writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK)) >= 0; }));
    }
    ::close(writer);
    EXPECT_TRUE(test::waitUntil([&] { return watch.expired(); })) << "the check's frame outlived its updater";
}

TEST_F(UpdaterTest, ADeveloperBuildWithoutATestManifestDoesNotUpdateItself)
{
    server.publishApp(f.makeApp(QStringLiteral("release"), 2), 2);
    Updater updater(environment(false));
    check(updater);
    EXPECT_EQ(updater.state(), State::manual(2, QStringLiteral("Tovik can't update itself: this copy isn't notarized (a developer "
                                                               "build), so a release doesn't replace it")));
    updater.openDownloadPage();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://backend.example/downloads/Tovik.zip"))});
}

TEST_F(UpdaterTest, AProgramRunFromItsBuildFolderIsNeverReplaced)
{
    server.publishApp(f.makeApp(QStringLiteral("release"), 2), 2);
    auto env = environment();
    env.installed = false;
    Updater updater(env);
    check(updater);
    EXPECT_EQ(updater.state(), State::manual(2, QStringLiteral("Tovik can't update itself: it isn't running from an installed Tovik.app folder")));
    EXPECT_EQ(server.http().requestCount(), 1);
}

TEST_F(UpdaterTest, WithoutTheAllowanceTheReleaseSignatureIsRequired)
{
    server.publishApp(f.makeApp(QStringLiteral("release"), 2), 2);
    auto env = environment();
    env.variables.remove(QStringLiteral("TOVIK_UPDATE_ALLOW_UNNOTARIZED"));
    const qint64 mark = logSize();
    Updater updater(env);
    check(updater);
    EXPECT_EQ(updater.state(), State::idle());
    EXPECT_TRUE(logSince(mark).contains(QStringLiteral("Update to build 2 refused: Apple hasn't notarized the update: ")));
}

TEST_F(UpdaterTest, SweepsOnlyOldStagingFolders)
{
    QDir().mkpath(stagedRoot() + QStringLiteral("/7-abcdef"));
    QDir().mkpath(stagedRoot() + QStringLiteral("/8-ghijkl"));
    test::UpdateFixture::write(stagedRoot() + QStringLiteral("/notes.txt"), "not ours");
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-90'000);
    const struct timespec times[2] = {{old.toSecsSinceEpoch(), 0}, {old.toSecsSinceEpoch(), 0}};
    for (const char* name : {"7-abcdef", "notes.txt"})
        ::utimensat(AT_FDCWD, QFile::encodeName(stagedRoot() + QLatin1Char('/') + QLatin1String(name)).constData(), times, 0);
    server.publishApp(f.makeApp(QStringLiteral("release"), 2), 2);
    Updater updater(environment());
    check(updater);
    ASSERT_EQ(updater.state(), State::ready(2));
    EXPECT_FALSE(QFile::exists(stagedRoot() + QStringLiteral("/7-abcdef")));
    EXPECT_TRUE(QFile::exists(stagedRoot() + QStringLiteral("/8-ghijkl")));
    EXPECT_TRUE(QFile::exists(stagedRoot() + QStringLiteral("/notes.txt")));
}

TEST_F(UpdaterTest, AStagedBuildChangedOnDiskIsNotInstalled)
{
    server.publishApp(f.makeApp(QStringLiteral("release"), 2), 2);
    Updater updater(environment());
    check(updater);
    ASSERT_EQ(updater.state(), State::ready(2));
    test::UpdateFixture::write(updater.staged()->app + QStringLiteral("/bin/tovik"), "evil", 0755);
    // The restart path: refused, and no download page either.
    const qint64 mark = logSize();
    updater.installAndRelaunch(updater.relaunchCommand(false));
    ASSERT_TRUE(test::waitUntil([&] { return updater.state() == State::idle(); }));
    QCoreApplication::processEvents();
    const QString log = logSince(mark);
    EXPECT_TRUE(log.contains(QStringLiteral("Update to build 2 refused: The update isn't signed by Tovik: bin/tovik was changed after signing")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("not opening the download page")));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(updater.staged());
    EXPECT_EQ(programOf(installed), programOf(f.path(QStringLiteral("apps/Tovik.app"))));
}

TEST_F(UpdaterTest, RestartInstallsThenStartsTheNewCopyOnceTheUserIsIdle)
{
    server.publishApp(f.makeApp(QStringLiteral("release"), 2), 2);
    Updater updater(environment());
    check(updater);
    ASSERT_EQ(updater.state(), State::ready(2));
    int busyAnswers = 0;
    updater.isBusy = [&] { return ++busyAnswers < 2; };
    const QStringList command = updater.relaunchCommand(true);
    EXPECT_EQ(command, (QStringList{installed + QStringLiteral("/bin/tovik"), QStringLiteral("--after-update"), QStringLiteral("--show-window")}));
    updater.installAndRelaunch(command);
    ASSERT_TRUE(test::waitUntil([&] { return !started.isEmpty(); }));
    EXPECT_EQ(busyAnswers, 2);
    EXPECT_EQ(started.front(), (QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), Updater::relaunchScript(),
                                            QString::number(::getpid())} + command));
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(programOf(installed), programOf(f.path(QStringLiteral("release/Tovik.app"))));
    // Nothing is ready any more.
    updater.installAndRelaunch(command);
    EXPECT_EQ(started.size(), 1);
}

TEST_F(UpdaterTest, ANewerBuildReplacesTheStagedOne)
{
    server.publishApp(f.makeApp(QStringLiteral("r2"), 2), 2);
    Updater updater(environment());
    bool first = false;
    updater.check([&] { first = true; });
    bool second = false;
    updater.check([&] { second = true; }); // a check is under way: returns at once
    EXPECT_TRUE(second);
    EXPECT_FALSE(first);
    ASSERT_TRUE(test::waitUntil([&] { return first; }, std::chrono::seconds(60)));
    ASSERT_EQ(updater.state(), State::ready(2));
    const QString old = updater.staged()->folder;

    server.publishApp(f.makeApp(QStringLiteral("r3"), 3), 3);
    check(updater);
    ASSERT_EQ(updater.state(), State::ready(3));
    EXPECT_TRUE(updater.staged()->folder.contains(QStringLiteral("/3-")));
    EXPECT_FALSE(QFile::exists(old));
}

TEST_F(UpdaterTest, QuitDuringARestartWaitsForTheSameInstallAndDoesNotRelaunch)
{
    server.publishApp(f.makeApp(QStringLiteral("release"), 2), 2);
    Updater updater(environment());
    check(updater);
    ASSERT_EQ(updater.state(), State::ready(2));
    updater.installAndRelaunch(updater.relaunchCommand(false));
    EXPECT_EQ(updater.state(), State::installing());
    bool quit = false;
    ASSERT_TRUE(updater.installBeforeQuit(10, [&] { quit = true; }));
    ASSERT_TRUE(test::waitUntil([&] { return quit && !updater.staged(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(terminated, 0);
    EXPECT_EQ(programOf(installed), programOf(f.path(QStringLiteral("release/Tovik.app"))));
}

TEST_F(UpdaterTest, TheInstallComparesWithTheNewerOfTheRunningAndTheInstalledBuild)
{
    // Another copy already put build 3 on disk while this one (build 1) kept running.
    QDir(installed).removeRecursively();
    installed = f.makeApp(QStringLiteral("apps"), 3);
    server.publishApp(f.makeApp(QStringLiteral("release"), 3), 3);
    Updater updater(environment());
    check(updater);
    ASSERT_EQ(updater.state(), State::ready(3));
    const qint64 mark = logSize();
    bool quit = false;
    ASSERT_TRUE(updater.installBeforeQuit(10, [&] { quit = true; }));
    ASSERT_TRUE(test::waitUntil([&] { return quit && updater.state() == State::idle(); }));
    EXPECT_TRUE(logSince(mark).contains(QStringLiteral("Update to build 3 refused: The download is build 3, not newer")));
}

TEST(RelaunchScript, WaitsForTheProcessAndRunsTheCommandAsGiven)
{
    QTemporaryDir temp;
    // A path a shell would split and expand if it read it again.
    const QString marker = temp.path() + QStringLiteral("/a b $(touch x) ;.txt");
    const pid_t waiting = ::fork();
    if (waiting == 0) {
        ::usleep(300'000);
        ::_exit(0);
    }
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), Updater::relaunchScript(), QString::number(waiting),
                                            QStringLiteral("/usr/bin/touch"), marker});
    ASSERT_TRUE(shell.waitForStarted());
    EXPECT_FALSE(QFile::exists(marker));
    ::waitpid(waiting, nullptr, 0);
    ASSERT_TRUE(shell.waitForFinished(10'000));
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_FALSE(QFile::exists(QStringLiteral("x")));
}

} // namespace
} // namespace tovik
