#include "core/store/dictation_store.h"

#include "core/brand/brand.h"
#include "core/brand/qa_harness.h"
#include "core/store/history_schema.h"
#include "core/store/kept_audio.h"
#include "core/store/sqlite_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <sqlite3.h>

namespace tovik {

namespace {

std::unique_ptr<DatabaseQueue> openQueue(const QString& path, const QString& label)
{
    auto connection = Connection::open(path);
    migrate(*connection, historyMigrations());
    return std::make_unique<DatabaseQueue>(std::move(connection), label);
}

std::mutex& asideMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<QString>& keptAside()
{
    static std::optional<QString> path;
    return path;
}

// Renames the file and its journals to one free "<file>.damaged-<date>" name; that name,
// or none when the file could not be moved.
std::optional<QString> setAside(const QString& path)
{
    const QString stem = path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = stem;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + u'-' + QString::number(n);
    if (!QFile::rename(path, target))
        return std::nullopt;
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        const QString from = path + QLatin1String(journal);
        if (QFileInfo::exists(from))
            QFile::rename(from, target + QLatin1String(journal));
    }
    return target;
}

} // namespace

DictationStore::DictationStore(const QString& path)
    : m_db(openQueue(path, QStringLiteral("tovik")))
{
}

DictationStore::DictationStore()
    : m_db(openQueue(QString(), QString()))
{
}

QString DictationStore::defaultFileName(const QProcessEnvironment& env)
{
    if (const auto suite = QAHarness::suite(env))
        return QStringLiteral("tovik-") + QAHarness::fileSafe(*suite) + QStringLiteral(".sqlite");
    return QStringLiteral("tovik.sqlite");
}

std::shared_ptr<DictationStore> DictationStore::openDefault()
{
    const QString file = defaultFileName(QProcessEnvironment::systemEnvironment());
    return openKeepingDamagedAside(QDir(Brand::supportDirectory()).filePath(file));
}

std::shared_ptr<DictationStore> DictationStore::openKeepingDamagedAside(const QString& path)
{
    try {
        return std::make_shared<DictationStore>(path);
    } catch (const SqliteError& error) {
        // Only a file that is plainly not a database, or one SQLite finds damaged (a file
        // that lost its end reads as malformed), is moved; a locked, unwritable or full one
        // is left as it is and the failure passed on.
        if (error.primaryCode() != SQLITE_NOTADB && error.primaryCode() != SQLITE_CORRUPT)
            throw;
        const std::optional<QString> aside = setAside(path);
        if (!aside)
            throw;
        {
            std::lock_guard lock(asideMutex());
            keptAside() = aside;
        }
        return std::make_shared<DictationStore>(path);
    }
}

std::optional<QString> DictationStore::damagedKeptAside()
{
    std::lock_guard lock(asideMutex());
    return keptAside();
}

int DictationStore::removeUnnamedAudio()
{
    const QStringList named = m_db->read([](Connection& c) {
        QStringList paths;
        auto read = c.prepare(R"(SELECT "audioPath" FROM "dictation" WHERE "audioPath" IS NOT NULL)");
        while (read.step())
            paths.append(read.text(0));
        return paths;
    });
    return KeptAudio::removeUnnamed(named);
}

void DictationStore::forgetFieldExcerpts()
{
    m_db->write([](Connection& c) {
        c.execute(R"(UPDATE "dictation" SET "editedText" = NULL WHERE "editedText" IS NOT NULL)");
    });
}

void DictationStore::releaseReadCache()
{
    m_db->read([](Connection& c) { sqlite3_db_release_memory(c.handle()); });
}

DictationStore::AudioNotRemoved::AudioNotRemoved(DictationRecord record, const QString& reason)
    : Error(QStringLiteral("The dictation was deleted, but not its audio. ") + reason)
    , m_record(std::move(record))
{
}

} // namespace tovik
