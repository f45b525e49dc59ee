// Every file and folder the program keeps is the owner's only, whatever the umask, and
// the environment cannot lead its audio folders out of the support folder.

#include "core/brand/brand.h"
#include "core/log/log.h"
#include "core/pipeline/audio_archive.h"
#include "core/pipeline/retry_queue.h"
#include "core/brand/qa_harness.h"
#include "core/store/dictation_store.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tovik {
namespace {

unsigned modeOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0xFFFF;
    return info.st_mode & 07777;
}

// The process's umask for the life of the guard.
struct UmaskGuard {
    explicit UmaskGuard(mode_t mask)
        : old(::umask(mask))
    {
    }
    ~UmaskGuard() { ::umask(old); }
    mode_t old;
};

TEST(FileModes, FilesAndFoldersAreTheOwnersOnlyWhateverTheUmask)
{
    QDir(Brand::supportDirectory()).removeRecursively();
    UmaskGuard open(0);

    const QString support = Brand::supportDirectory();
    EXPECT_EQ(modeOf(support), 0700u);
    EXPECT_EQ(modeOf(AudioArchive::directory(QStringLiteral("audio"))), 0700u);
    EXPECT_EQ(modeOf(RetryQueue::folder()), 0700u);

    const QString database = QDir(support).filePath(QStringLiteral("modes.sqlite"));
    {
        DictationStore store(database);
        store.insert(DictationRecord(QDateTime::currentDateTimeUtc(), 1.0, true));
    }
    EXPECT_EQ(modeOf(database), 0600u);

    RetryQueue queue;
    const auto audio = queue.enqueue(QByteArray(3200, '\0'), AppContext{}, QStringLiteral("test/engine"));
    ASSERT_TRUE(audio);
    EXPECT_EQ(modeOf(*audio), 0600u);
    EXPECT_EQ(modeOf(audio->chopped(4) + QStringLiteral(".json")), 0600u);
    queue.removeAll();
}

TEST(FileModes, AWideSupportFolderIsNarrowedAtStartAndThatIsLogged)
{
    const QString support = Brand::supportDirectory();
    ASSERT_EQ(::chmod(QFile::encodeName(support).constData(), 0755), 0);
    Brand::secureSupportDirectory();
    EXPECT_EQ(modeOf(support), 0700u);
    Log::flush();
    QFile log(Log::fileURL());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("support folder was open to others (mode 0755); narrowed to 0700"));

    // A private folder is left as it is, and nothing more is logged.
    const qint64 logged = QFileInfo(Log::fileURL()).size();
    Brand::secureSupportDirectory();
    Log::flush();
    EXPECT_EQ(QFileInfo(Log::fileURL()).size(), logged);
}

TEST(FileModes, AQASuiteCannotLeadTheAudioFoldersOutOfTheSupportFolder)
{
    test::EnvGuard audioDir("TOVIK_QA_AUDIO_DIR", QByteArray("/tmp/qa-audio"));
    test::EnvGuard suite("TOVIK_DEFAULTS_SUITE", QByteArray("com.kelm.tovik.qa-x/../../../../../escaped"));
    const QString folder = QDir::cleanPath(AudioArchive::directory(QStringLiteral("audio")));
    EXPECT_TRUE(folder.startsWith(Brand::supportDirectory() + QStringLiteral("/qa/"))) << folder.toStdString();
    const QString history = DictationStore::defaultFileName(QProcessEnvironment::systemEnvironment());
    EXPECT_FALSE(history.contains(QLatin1Char('/'))) << history.toStdString();

    test::EnvGuard fair("TOVIK_DEFAULTS_SUITE", QByteArray("com.kelm.tovik.qa-night"));
    EXPECT_EQ(AudioArchive::directory(QStringLiteral("audio")),
              Brand::supportDirectory() + QStringLiteral("/qa/com.kelm.tovik.qa-night/audio"));
}

} // namespace
} // namespace tovik
