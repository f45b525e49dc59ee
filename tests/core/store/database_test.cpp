#include <gtest/gtest.h>

#include <QFile>
#include <QThread>
#include <sqlite3.h>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/store/history_schema.h"
#include "core/store/migrator.h"
#include "core/store/sqlite_error.h"
#include "store_fixture.h"
#include "support/test_support.h"

using namespace tovik;
using namespace tovik::test;

namespace {

struct HistoryFile : ::testing::Test {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("tovik.sqlite")); }
};

} // namespace

TEST_F(HistoryFile, NewFileHasEveryTableIndexAndMigration)
{
    DictationStore store(path());
    auto c = Connection::open(path());
    const QStringList dictationColumns = columnTexts(*c, "SELECT name FROM pragma_table_info('dictation')");
    ASSERT_EQ(dictationColumns.size(), 34);
    EXPECT_EQ(dictationColumns.first(), QStringLiteral("id"));
    EXPECT_EQ(dictationColumns.at(30), QStringLiteral("editedText"));
    EXPECT_EQ(dictationColumns.last(), QStringLiteral("voiceJSON"));
    EXPECT_EQ(columnTexts(*c, "SELECT name FROM pragma_table_info('dictionaryCandidate')"),
              (QStringList{QStringLiteral("id"), QStringLiteral("createdAt"), QStringLiteral("dictationId"),
                           QStringLiteral("heard"), QStringLiteral("correctedTo")}));
    EXPECT_EQ(columnTexts(*c, "SELECT name FROM pragma_table_info('command')").size(), 14);
    EXPECT_EQ(columnTexts(*c, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"),
              (QStringList{QStringLiteral("command_on_createdAt"), QStringLiteral("command_on_instruction_end"),
                           QStringLiteral("command_on_instruction_last"), QStringLiteral("command_on_resultText_end"),
                           QStringLiteral("command_on_resultText_last"), QStringLiteral("command_on_selectedText_end"),
                           QStringLiteral("command_on_selectedText_last"), QStringLiteral("dictation_on_appBundleID"),
                           QStringLiteral("dictation_on_cleanedText_end"), QStringLiteral("dictation_on_cleanedText_last"),
                           QStringLiteral("dictation_on_createdAt"), QStringLiteral("dictation_on_insertedText_end"),
                           QStringLiteral("dictation_on_insertedText_last"), QStringLiteral("dictation_on_rawText_end"),
                           QStringLiteral("dictation_on_rawText_last")}));
    EXPECT_EQ(appliedMigrations(*c),
              (QStringList{QStringLiteral("v1"), QStringLiteral("v2-voice"), QStringLiteral("v3-commands"),
                           QStringLiteral("v4-search"), QStringLiteral("v5-search-pairs"),
                           QStringLiteral("v6-search-letters"), QStringLiteral("v7-search-newest-first")}));
    // Required columns, and no defaults anywhere.
    EXPECT_EQ(columnTexts(*c, "SELECT name FROM pragma_table_info('dictation') WHERE \"notnull\" = 1"),
              (QStringList{QStringLiteral("id"), QStringLiteral("createdAt"), QStringLiteral("audioDuration"),
                           QStringLiteral("speechDetected")}));
    EXPECT_TRUE(columnTexts(*c, "SELECT name FROM pragma_table_info('dictation') WHERE dflt_value IS NOT NULL").isEmpty());
}

TEST_F(HistoryFile, V1OnlyFileGainsVoiceAndCommandsKeepingItsRows)
{
    {
        auto c = Connection::open(path());
        migrate(*c, {historyMigrations().front()});
        c->execute(R"(INSERT INTO dictation (createdAt, audioDuration, speechDetected, insertedText, editedText)
                      VALUES ('2024-01-02 03:04:05.006', 2.5, 1, 'first', 'excerpt'),
                             ('2024-01-03 00:00:00.000', 1.0, 0, NULL, NULL))");
        c->execute("INSERT INTO dictionaryCandidate (createdAt, dictationId, heard, correctedTo) "
                   "VALUES ('2024-01-02 03:05:00.000', 1, 'teh', 'the')");
    }
    DictationStore store(path());
    const auto rows = store.all();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].insertedText, QStringLiteral("first"));
    EXPECT_EQ(rows[0].createdAt, utc(2024, 1, 2, 3, 4, 5, 6));
    EXPECT_EQ(rows[0].audioDuration, 2.5);
    EXPECT_FALSE(rows[0].voiceJSON);
    EXPECT_FALSE(rows[1].speechDetected);
    EXPECT_EQ(store.dictionaryCandidates().size(), 1);
    EXPECT_TRUE(store.allCommands().isEmpty());
    store.insert(CommandRecord(utc(2024, 2, 1)));
    EXPECT_EQ(store.allCommands().size(), 1);

    auto c = Connection::open(path());
    EXPECT_EQ(appliedMigrations(*c).size(), 7);
    EXPECT_EQ(columnTexts(*c, "SELECT voiceJSON FROM dictation"), (QStringList{QStringLiteral("NULL"), QStringLiteral("NULL")}));
    // The excerpt stays until the controller asks to forget it.
    EXPECT_EQ(columnTexts(*c, "SELECT editedText FROM dictation WHERE id = 1"), QStringList{QStringLiteral("excerpt")});
    store.forgetFieldExcerpts();
    EXPECT_EQ(columnTexts(*c, "SELECT editedText FROM dictation WHERE id = 1"), QStringList{QStringLiteral("NULL")});
    store.forgetFieldExcerpts(); // nothing left to clear: still fine
}

TEST_F(HistoryFile, ReopeningChangesNothingAndForeignTablesRefuseToOpen)
{
    {
        DictationStore first(path());
        first.insert(dictation(utc(2024, 1, 1), "kept"));
    }
    const QByteArray before = [&] {
        QFile f(path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        DictationStore second(path());
        EXPECT_EQ(second.all().size(), 1);
    }
    QFile f(path());
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);

    // A file that has a dictation table without our bookkeeping is not adopted.
    const QString foreign = dir.filePath(QStringLiteral("foreign.sqlite"));
    Connection::open(foreign)->execute("CREATE TABLE dictation (id INTEGER)");
    EXPECT_THROW(DictationStore{foreign}, SqliteError);
}

TEST_F(HistoryFile, UnwritableFolderFailsToOpen)
{
    EXPECT_THROW(DictationStore{dir.filePath(QStringLiteral("missing/folder/tovik.sqlite"))}, SqliteError);
}

TEST(HistoryDefaultFile, NamesTheQaRunFile)
{
    const struct {
        const char* suite;
        const char* audio;
        const char* file;
    } cases[] = {
        {"com.kelm.tovik.qa-a", "/tmp/clips", "tovik-com.kelm.tovik.qa-a.sqlite"},
        {"com.kelm.tovik.qa-a", " \t", "tovik.sqlite"},
        {"com.kelm.tovik.qa-a", nullptr, "tovik.sqlite"},
        {"com.kelm.tovik.qa-", "/tmp/clips", "tovik.sqlite"},
        {nullptr, "/tmp/clips", "tovik.sqlite"},
    };
    for (const auto& c : cases) {
        QProcessEnvironment env;
        if (c.suite)
            env.insert(QStringLiteral("TOVIK_DEFAULTS_SUITE"), QString::fromLatin1(c.suite));
        if (c.audio)
            env.insert(QStringLiteral("TOVIK_QA_AUDIO_DIR"), QString::fromLatin1(c.audio));
        EXPECT_EQ(DictationStore::defaultFileName(env), QString::fromLatin1(c.file));
    }
    auto store = DictationStore::openDefault();
    EXPECT_EQ(store->db().label(), QStringLiteral("tovik"));
    EXPECT_TRUE(QFile::exists(testHome() + QStringLiteral("/.local/share/Tovik/tovik.sqlite")));
}

TEST(HistoryInMemory, StoresAreApartAndIdsAreNeverReused)
{
    DictationStore a, b;
    a.insert(dictation(utc(2024, 1, 1)));
    EXPECT_TRUE(b.all().isEmpty());

    const auto first = a.insert(dictation(utc(2024, 1, 2)));
    a.deleteAll();
    EXPECT_GT(*a.insert(dictation(utc(2024, 1, 3))).id, *first.id);
}

TEST(HistoryInMemory, DeletingADictationRowDeletesItsCandidates)
{
    DictationStore store;
    const auto gone = store.insert(dictation(utc(2024, 1, 1)));
    const auto stays = store.insert(dictation(utc(2024, 1, 2)));
    store.addDictionaryCandidate(gone.id, QStringLiteral("a"), QStringLiteral("b"), utc(2024, 1, 1, 1));
    store.addDictionaryCandidate(stays.id, QStringLiteral("c"), QStringLiteral("d"), utc(2024, 1, 2, 1));
    store.addDictionaryCandidate(std::nullopt, QStringLiteral("e"), QStringLiteral("f"), utc(2024, 1, 3));
    store.db().write([&](Connection& c) {
        auto statement = c.prepare("DELETE FROM dictation WHERE id = ?");
        statement.bind(1, *gone.id);
        statement.run();
    });
    const auto left = store.dictionaryCandidates();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].heard, QStringLiteral("c"));
    EXPECT_FALSE(left[1].dictationId);
}

TEST(HistoryInMemory, ReadsCannotWriteAndFailedWritesRollBack)
{
    DictationStore store;
    EXPECT_THROW(store.db().read([](Connection& c) { c.prepare("DELETE FROM dictation").run(); }), SqliteError);
    EXPECT_THROW(store.db().write([](Connection& c) {
        c.execute("INSERT INTO command (createdAt) VALUES ('2024-01-01 00:00:00.000')");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_TRUE(store.allCommands().isEmpty());
}

// A save that meets another connection's write lock waits for it instead of failing.
TEST_F(HistoryFile, SaveWaitsForAnotherConnectionsLock)
{
    DictationStore store(path());
    auto other = Connection::open(path());
    other->execute("BEGIN IMMEDIATE");
    other->execute("INSERT INTO command (createdAt) VALUES ('2024-01-01 00:00:00.000')");
    std::thread release([&] {
        QThread::msleep(200);
        other->execute("COMMIT");
    });
    EXPECT_NO_THROW(store.insert(dictation(utc(2024, 1, 1), "saved")));
    release.join();
    EXPECT_EQ(store.all().size(), 1);
    EXPECT_EQ(store.allCommands().size(), 1);
}

TEST(HistoryInMemory, AccessesFromManyThreadsTakeTurnsAndNestingFails)
{
    DictationStore store;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&store, t] {
            for (int i = 0; i < 50; ++i)
                store.insert(dictation(utc(2024, 1, 1 + t, 0, i)));
        });
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(store.all().size(), 200);

    EXPECT_THROW(store.db().read([&](Connection&) { return store.all(); }), SqliteError);
    EXPECT_EQ(store.recent(1).size(), 1); // the queue is free again
}

TEST(HistoryInMemory, AnAccessAskedForWaitsForTheOneUnderWayNotForTheRestOfALongRead)
{
    // One thread reads in many short accesses, as a walk of the whole history does; another
    // asks for one meanwhile. A serial queue takes it next: the walk makes at most the access
    // it is in (and one it may have asked for as the other was asking) before it.
    DictationStore store;
    std::atomic<bool> asked = false, served = false;
    std::atomic<int> afterAsked = 0;
    std::thread walk([&] {
        for (int i = 0; i < 400 && !served; ++i)
            store.db().read([&](Connection&) {
                if (asked)
                    ++afterAsked;
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                return 0;
            });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    asked = true;
    store.db().read([&](Connection&) { return 0; });
    served = true;
    walk.join();
    EXPECT_LE(afterAsked.load(), 2);
}

TEST_F(HistoryFile, ReleasingTheReadCacheKeepsTheRowsAndFreesThePages)
{
    DictationStore store(path());
    for (int i = 0; i < 300; ++i)
        store.insert(dictation(utc(2024, 1, 1).addSecs(i), QString(400, QChar(u'a' + i % 26)).toUtf8().constData()));
    const auto cacheBytes = [&store] {
        int used = 0, highest = 0;
        store.db().read([&](Connection& c) { sqlite3_db_status(c.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0); });
        return used;
    };
    ASSERT_EQ(store.all().size(), 300);
    const int filled = cacheBytes();
    store.releaseReadCache();
    EXPECT_LT(cacheBytes(), filled / 4);
    EXPECT_EQ(store.all().size(), 300);
}
