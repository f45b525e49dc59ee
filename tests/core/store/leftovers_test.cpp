// What a delete, a kill or a damaged file may leave behind: audio no row names, deleted
// words in the search index, a history file that is not a database.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "core/store/kept_audio.h"
#include "core/store/sqlite_error.h"
#include "store_fixture.h"

using namespace tovik;
using namespace tovik::test;

namespace {

QString writeFile(const QString& path, const QByteArray& bytes = "RIFF")
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(bytes);
    return path;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void clearAudioFolders()
{
    for (const QString& folder : {KeptAudio::audioFolder(), KeptAudio::failedAudioFolder()}) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
}

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

struct RemoverGuard {
    ~RemoverGuard() { KeptAudio::setFileRemover(nullptr); }
};

} // namespace

TEST(HistoryLeftovers, AKillBeforeTheAudioGoesKeepsItsRow)
{
    clearAudioFolders();
    DictationStore store;
    DictationRecord r = dictation(utc(2024, 1, 1), "the harbour");
    r.audioPath = writeFile(KeptAudio::audioFolder() + QStringLiteral("/voice.wav"));
    const auto saved = store.insert(r);
    RemoverGuard guard;
    // The process dies just as the file would go: the delete must not have committed.
    KeptAudio::setFileRemover([](const QString&) -> QString { throw std::runtime_error("killed"); });
    EXPECT_THROW(store.deleteDictation(*saved.id), std::runtime_error);
    EXPECT_TRUE(store.record(*saved.id));
    EXPECT_TRUE(QFile::exists(*r.audioPath));

    KeptAudio::setFileRemover(nullptr);
    EXPECT_EQ(store.deleteDictation(*saved.id), saved);
    EXPECT_FALSE(QFile::exists(*r.audioPath));
}

TEST(HistoryLeftovers, TheStartRemovesOnlyAudioNothingNames)
{
    clearAudioFolders();
    const QString audio = KeptAudio::audioFolder();
    const QString failed = KeptAudio::failedAudioFolder();
    DictationStore store;
    DictationRecord named = dictation(utc(2024, 1, 1), "kept");
    named.audioPath = writeFile(audio + QStringLiteral("/named.wav"));
    store.insert(named);
    DictationRecord retried = dictation(utc(2024, 1, 2));
    retried.audioPath = writeFile(failed + QStringLiteral("/2024-01-02T00-00-00Z-failed.wav"));
    store.insert(retried);
    writeFile(audio + QStringLiteral("/orphan.wav"));
    writeFile(audio + QStringLiteral("/.hidden orphan.wav"));
    // A retry whose row was never written (the take of a killed run) is the queue's.
    writeFile(failed + QStringLiteral("/2024-01-03T00-00-00Z-failed.wav"));
    writeFile(failed + QStringLiteral("/2024-01-03T00-00-00Z-failed.json"),
              R"({"audioFile":"2024-01-03T00-00-00Z-failed.wav","createdAt":"2024-01-03T00:00:00Z","attempts":0})");
    writeFile(failed + QStringLiteral("/odd name.wav"));
    writeFile(failed + QStringLiteral("/odd.json"), R"({"audioFile":"odd name.wav"})");
    writeFile(failed + QStringLiteral("/lost.wav"));
    // A link is no file of ours, whatever it points at.
    QTemporaryDir elsewhere;
    const QString users = writeFile(elsewhere.filePath(QStringLiteral("thesis.docx")));
    ASSERT_TRUE(QFile::link(users, audio + QStringLiteral("/link.wav")));

    EXPECT_EQ(store.removeUnnamedAudio(), 3);
    EXPECT_EQ(namesIn(audio), QStringList({QStringLiteral("link.wav"), QStringLiteral("named.wav")}));
    EXPECT_EQ(namesIn(failed), QStringList({QStringLiteral("2024-01-02T00-00-00Z-failed.wav"),
                                            QStringLiteral("2024-01-03T00-00-00Z-failed.json"),
                                            QStringLiteral("2024-01-03T00-00-00Z-failed.wav"),
                                            QStringLiteral("odd name.wav"), QStringLiteral("odd.json")}));
    EXPECT_TRUE(QFile::exists(users));
}

// Kills a process that saves and deletes dictations with audio at random moments; after
// each kill the next start must leave no audio file that no row names.
TEST(HistoryLeftovers, KillsDuringDeletesLeaveNoVoiceBehind)
{
    clearAudioFolders();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tovik.sqlite"));
    const QString audio = KeptAudio::audioFolder();
    DictationStore{path};
    for (int kill = 0; kill < 20; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            DictationStore store(path);
            for (int n = 0;; ++n) {
                DictationRecord r = dictation(utc(2024, 1, 1), "meet me at the harbour");
                r.audioPath = audio + QStringLiteral("/take-%1-%2.wav").arg(kill).arg(n);
                QFile file(*r.audioPath);
                file.open(QIODevice::WriteOnly);
                file.write(QByteArray(4096, 'a'));
                file.close();
                const auto saved = store.insert(r);
                store.deleteDictation(*saved.id);
            }
        }
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(2000, 30000)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        DictationStore store(path);
        store.removeUnnamedAudio();
        QStringList named;
        for (const DictationRecord& r : store.all())
            named.append(QFileInfo(*r.audioPath).fileName());
        for (const QString& name : namesIn(audio))
            EXPECT_TRUE(named.contains(name)) << "kill " << kill << " left " << qPrintable(name);
    }
}

TEST(HistoryLeftovers, ADeletedDictationsWordsLeaveTheIndexAndTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tovik.sqlite"));
    {
        DictationStore store(path);
        EXPECT_EQ(store.db().read([](Connection& c) { return columnTexts(c, "PRAGMA secure_delete"); }),
                  QStringList{QStringLiteral("1")});
        store.insert(dictation(utc(2024, 1, 1), "an ordinary note"));
        const auto secret = store.insert(dictation(utc(2024, 1, 2), "the safe code is zqxjv"));
        store.insert(dictation(utc(2024, 1, 3), "another ordinary note"));
        store.deleteDictation(*secret.id);
        store.insert(dictation(utc(2024, 1, 4), "one more"));
        store.insert(dictation(utc(2020, 1, 1), "the old code is vkwpy"));
        store.deleteOlder(utc(2021, 1, 1));

        const QByteArray index = store.db().read([](Connection& c) {
            QByteArray all;
            auto blobs = c.prepare(R"(SELECT "block" FROM "dictation_trigrams_data")");
            while (blobs.step())
                all += blobs.utf8(0).toByteArray();
            return all;
        });
        for (const char* trigram : {"zqx", "qxj", "xjv", "vkw", "kwp", "wpy"})
            EXPECT_FALSE(index.contains(trigram)) << trigram;
        EXPECT_EQ(store.recent(10, QStringLiteral("ordinary")).size(), 2);
        EXPECT_TRUE(store.recent(10, QStringLiteral("zqxjv")).isEmpty());
    }
    const QByteArray file = readAll(path) + readAll(path + QStringLiteral("-wal"));
    EXPECT_FALSE(file.contains("zqxjv"));
    EXPECT_FALSE(file.contains("vkwpy"));
}

// A history that lost its end (a full disk, a copy cut off) is set aside at every size it was
// cut to, and the next dictation is saved in a fresh one.
TEST(HistoryLeftovers, AHistoryCutShortIsSetAsideAndAFreshHistoryStarts)
{
    QTemporaryDir source;
    const QString whole = source.filePath(QStringLiteral("tovik.sqlite"));
    {
        DictationStore store(whole);
        for (int i = 0; i < 400; ++i)
            store.insert(dictation(utc(2024, 1, 1).addSecs(i), QByteArray("dictation number ").append(QByteArray::number(i)).append(" with a few more words in it").constData()));
    }
    const QByteArray bytes = readAll(whole);
    const int page = (quint8(bytes.at(16)) << 8) | quint8(bytes.at(17));
    ASSERT_GT(bytes.size(), 8 * page) << "a history of several pages";
    const struct {
        const char* name;
        qsizetype size;
        bool journals;
    } cuts[] = {
        {"inside the header", 60, false},
        {"after the first page", page + 100, false},
        {"at a page's end", 2 * page, false},
        {"in the middle", bytes.size() / 2, false},
        {"the last page gone", bytes.size() - page, false},
        {"with its journals", bytes.size() / 3, true},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tovik.sqlite"));
        writeFile(path, bytes.left(cut.size));
        if (cut.journals) {
            writeFile(path + QStringLiteral("-wal"), "a log of the lost end");
            writeFile(path + QStringLiteral("-shm"), "its index");
        }
        std::shared_ptr<DictationStore> store;
        ASSERT_NO_THROW(store = DictationStore::openKeepingDamagedAside(path));
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->insert(dictation(utc(2024, 2, 1), "saved again")).id);
        const auto aside = DictationStore::damagedKeptAside();
        ASSERT_TRUE(aside);
        EXPECT_EQ(QFileInfo(*aside).absolutePath(), dir.path());
        EXPECT_TRUE(QFileInfo(*aside).fileName().startsWith(QStringLiteral("tovik.sqlite.damaged-"))) << qPrintable(*aside);
        EXPECT_EQ(readAll(*aside), bytes.left(cut.size));
        store.reset();
        EXPECT_EQ(DictationStore(path).all().size(), 1);
        // SQLite itself drops journals it cannot use; none that is left stays beside the fresh
        // history, where it would be taken for the fresh one's.
        for (const QString& name : namesIn(dir.path()))
            EXPECT_TRUE(name == QStringLiteral("tovik.sqlite") || name.startsWith(QFileInfo(*aside).fileName()))
                << qPrintable(name);
    }
}

TEST(HistoryLeftovers, AFileThatIsNoDatabaseIsSetAsideAndAFreshHistoryStarts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tovik.sqlite"));
    const QByteArray garbage = QByteArray("this is not a database at all, ").repeated(200);
    writeFile(path, garbage);

    const auto store = DictationStore::openKeepingDamagedAside(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->insert(dictation(utc(2024, 1, 1), "saved again")).id);
    const auto aside = DictationStore::damagedKeptAside();
    ASSERT_TRUE(aside);
    EXPECT_TRUE(QFileInfo(*aside).fileName().startsWith(QStringLiteral("tovik.sqlite.damaged-"))) << qPrintable(*aside);
    EXPECT_EQ(QFileInfo(*aside).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_EQ(readAll(*aside), garbage);
    EXPECT_EQ(DictationStore(path).all().size(), 1);

    // A file of SQLite that is not ours, or a folder that cannot be written, stays put.
    const QString foreign = dir.filePath(QStringLiteral("foreign.sqlite"));
    Connection::open(foreign)->execute("CREATE TABLE dictation (id INTEGER)");
    EXPECT_THROW(DictationStore::openKeepingDamagedAside(foreign), SqliteError);
    EXPECT_TRUE(QFile::exists(foreign));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("foreign*")}, QDir::Files).size(), 1);
    EXPECT_THROW(DictationStore::openKeepingDamagedAside(dir.filePath(QStringLiteral("missing/tovik.sqlite"))), SqliteError);
}
