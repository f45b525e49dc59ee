#include "core/update/bundle_layout.h"
#include "core/update/file_list.h"
#include "core/update/release_builder.h"
#include "core/update/zip_extractor.h"

#include "fakes/fake_release_server.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik {
namespace {

// The program without its debug information: an archive of it packs in moments.
const QString& strippedProgram()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString out = folder.path() + QStringLiteral("/tovik");
        QProcess::execute(QStringLiteral("objcopy"), {QStringLiteral("--strip-debug"), QStringLiteral(TOVIK_PROGRAM), out});
        return QFile::exists(out) ? out : QStringLiteral(TOVIK_PROGRAM);
    }();
    return path;
}

class UpdateSelfTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    fakes::FakeReleaseServer server;
    QString bundle;
    QString report = temp.path() + QStringLiteral("/report.txt");

    void SetUp() override
    {
        ASSERT_FALSE(fakes::testSigningKey().isEmpty()) << "the build made no test signing key";
        // A sanitized build's program outgrows any release the updater agrees to unpack.
        if (QFileInfo(strippedProgram()).size() > AppUpdate::maxUnpackedBytes)
            GTEST_SKIP() << "the program is larger than any release the updater unpacks";
        const QString apps = temp.path() + QStringLiteral("/apps");
        QDir().mkpath(apps);
        bundle = ReleaseBuilder::make(strippedProgram(), 1, fakes::testSigningKey(), {}, apps).bundle;
        server.publish(strippedProgram(), 2);
    }

    struct Run {
        int status = -1;
        QString out;
        qint64 pid = 0;
    };
    Run run(const QStringList& arguments, const QList<std::pair<QString, QString>>& extra = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : extra)
            env.insert(name, value);
        env.insert(QStringLiteral("TOVIK_UPDATE_MANIFEST"), server.manifestURL().toString());
        env.insert(QStringLiteral("TOVIK_UPDATE_ALLOW_UNNOTARIZED"), QStringLiteral("1"));
        env.insert(QStringLiteral("TOVIK_UPDATE_CACHE"), temp.path() + QStringLiteral("/cache"));
        env.insert(QStringLiteral("TOVIK_UPDATE_REPORT"), report);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(bundle + QStringLiteral("/bin/tovik"), arguments);
        const qint64 pid = p.processId();
        if (!p.waitForFinished(120'000))
            p.kill();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()), pid};
    }

    QString installedBuild() const
    {
        QFile list(bundle + QLatin1Char('/') + BundleLayout::fileList());
        if (!list.open(QIODevice::ReadOnly))
            return {};
        const auto parsed = FileList::parse(list.readAll());
        return parsed ? parsed->build : QString();
    }
};

TEST_F(UpdateSelfTest, VerifyOnlyStagesAndLeavesTheInstalledCopy)
{
    const Run r = run({QStringLiteral("--update-test"), QStringLiteral("--verify-only"), QStringLiteral("--quit")});
    EXPECT_EQ(r.status, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("running build 1 at ") + bundle +
                               QStringLiteral(" (notNotarized(\"this build carries no release key\")); manifest ") +
                               server.manifestURL().toString()))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("state: ready(build: 2)\n")));
    EXPECT_EQ(installedBuild(), QStringLiteral("1"));
    EXPECT_FALSE(QDir(temp.path() + QStringLiteral("/cache/Updates")).isEmpty());
}

TEST_F(UpdateSelfTest, QuitInstallsTheUpdate)
{
    const Run r = run({QStringLiteral("--update-test"), QStringLiteral("--quit")});
    EXPECT_EQ(r.status, 0) << r.out.toStdString();
    EXPECT_EQ(installedBuild(), QStringLiteral("2"));
}

TEST_F(UpdateSelfTest, AQuitThatGivesUpOnTheInstallEndsCleanly)
{
    // With no time to wait, the quit abandons the install while it still verifies; the
    // process then ends with status 0, never killed by its own exit, whatever got in.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        QDir(temp.path() + QStringLiteral("/cache")).removeRecursively();
        const Run r = run({QStringLiteral("--update-test"), QStringLiteral("--quit")},
                          {{QStringLiteral("TOVIK_UPDATE_QUIT_LIMIT"), QStringLiteral("0")}});
        EXPECT_EQ(r.status, 0) << r.out.toStdString();
        const QString build = installedBuild();
        EXPECT_TRUE(build == u"1" || build == u"2") << build.toStdString();
        if (build == u"2")
            return; // the install won the race: nothing is left to abandon
    }
}

TEST_F(UpdateSelfTest, RelaunchedCopyReportsTheNewBuild)
{
    const Run r = run({QStringLiteral("--update-test")});
    EXPECT_EQ(r.status, 0) << r.out.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(report); }, std::chrono::seconds(60)));
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(line.startsWith(QStringLiteral("build=2 path=") + bundle + QStringLiteral(" pid="))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QLatin1Char('\n')));
    EXPECT_FALSE(line.endsWith(QStringLiteral("pid=%1\n").arg(r.pid)));
    EXPECT_EQ(installedBuild(), QStringLiteral("2"));
}

TEST_F(UpdateSelfTest, NoNewerBuildFails)
{
    server.setManifest(R"({"build": 1, "sha256": "00"})");
    const Run r = run({QStringLiteral("--update-test")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("state: idle\n"))) << r.out.toStdString();
}

TEST_F(UpdateSelfTest, ReportMode)
{
    Run r = run({QStringLiteral("--update-test-report"), report});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("relaunched: build=1 path=") + bundle)) << r.out.toStdString();
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), r.out.mid(QStringLiteral("relaunched: ").size()));
    r = run({QStringLiteral("--update-test-report"), temp.path() + QStringLiteral("/missing/folder/report.txt")});
    EXPECT_EQ(r.status, 1);
}

} // namespace
} // namespace tovik
