// The writes of DictationStore: saving records, noticed corrections, deleting one
// dictation, and retention.
#include "core/store/dictation_store.h"

#include "core/store/kept_audio.h"
#include "core/store/record_codings.h"

namespace tovik {

namespace {

template <class Record>
Record insertRecord(DatabaseQueue& db, const RecordCoding<Record>& coding, Record record)
{
    const qint64 id = db.write([&](Connection& c) {
        auto statement = c.cached(coding.insertSql());
        coding.bindInsert(statement, record);
        statement.run();
        return c.lastInsertRowId();
    });
    record.id = id;
    return record;
}

// The first instant of the year 4001, UTC: later than any dictation.
QDateTime distantFuture()
{
    return QDateTime(QDate(4001, 1, 1), QTime(0, 0), Qt::UTC);
}

} // namespace

DictationRecord DictationStore::insert(DictationRecord record)
{
    return insertRecord(*m_db, dictationCoding(), std::move(record));
}

CommandRecord DictationStore::insert(CommandRecord record)
{
    return insertRecord(*m_db, commandCoding(), std::move(record));
}

void DictationStore::update(const DictationRecord& record)
{
    const auto& coding = dictationCoding();
    if (!record.id)
        throw RecordNotFound(coding.table(), std::nullopt);
    m_db->write([&](Connection& c) {
        auto statement = c.cached(coding.updateSql());
        coding.bindUpdate(statement, record, *record.id);
        statement.run();
        if (c.changes() == 0)
            throw RecordNotFound(coding.table(), record.id);
    });
}

void DictationStore::addDictionaryCandidate(std::optional<qint64> dictationID, const QString& heard,
                                            const QString& correctedTo, const QDateTime& at)
{
    m_db->write([&](Connection& c) {
        auto statement = c.cached(
            R"(INSERT INTO "dictionaryCandidate" ("createdAt", "dictationId", "heard", "correctedTo") VALUES (?, ?, ?, ?))");
        statement.bindAll({storedDateText(at), dictationID ? SqlValue(*dictationID) : SqlValue(), heard, correctedTo});
        statement.run();
    });
}

namespace {

// A user's delete is not done while the deleted words are still in the search index's
// segments: merging them drops the deleted entries (and, with secure delete, their pages).
void mergeSearchIndex(Connection& c, bool commands)
{
    c.execute(R"(INSERT INTO "dictation_trigrams" ("dictation_trigrams") VALUES ('optimize'))");
    if (commands)
        c.execute(R"(INSERT INTO "command_trigrams" ("command_trigrams") VALUES ('optimize'))");
}

} // namespace

std::optional<DictationRecord> DictationStore::deleteDictation(qint64 id)
{
    const auto& coding = dictationCoding();
    std::optional<QString> notRemoved;
    const auto deleted = m_db->write([&](Connection& c) -> std::optional<DictationRecord> {
        std::optional<DictationRecord> record;
        {
            auto read = c.cached(coding.selectSql() + R"( WHERE "id" = ?)");
            read.bind(1, id);
            if (!read.step())
                return std::nullopt;
            record = coding.decode(read);
        }
        auto candidates = c.cached(R"(DELETE FROM "dictionaryCandidate" WHERE "dictationId" = ?)");
        candidates.bind(1, id);
        candidates.run();
        auto row = c.cached(R"(DELETE FROM "dictation" WHERE "id" = ?)");
        row.bind(1, id);
        row.run();
        mergeSearchIndex(c, false);
        // The file goes before the rows' delete commits: a process killed in between
        // keeps a row whose audio is gone (deleted again at will), never a voice file
        // that no row names.
        if (record->audioPath) {
            try {
                KeptAudio::remove(*record->audioPath);
            } catch (const KeptAudio::RemovalFailed& error) {
                notRemoved = error.description();
            }
        }
        return record;
    });
    if (deleted && notRemoved)
        throw AudioNotRemoved(*deleted, *notRemoved);
    return deleted;
}

QStringList DictationStore::deleteOlder(const QDateTime& than)
{
    const QString cutOff = storedDateText(than);
    return m_db->write([&](Connection& c) {
        // The doomed rows are read and deleted in one transaction, so no row can go
        // without its audio path being returned.
        QStringList paths;
        auto read = c.cached(R"(SELECT "audioPath" FROM "dictation" WHERE "createdAt" < ?)");
        read.bind(1, cutOff);
        while (read.step())
            if (!read.isNull(0))
                paths.append(read.text(0));
        const char* deletes[] = {
            R"(DELETE FROM "dictation" WHERE "createdAt" < ?)",
            R"(DELETE FROM "dictionaryCandidate" WHERE "createdAt" < ?)",
            R"(DELETE FROM "command" WHERE "createdAt" < ?)",
        };
        int deleted = 0;
        for (const char* sql : deletes) {
            auto statement = c.cached(sql);
            statement.bind(1, cutOff);
            statement.run();
            deleted += c.changes();
        }
        if (deleted > 0)
            mergeSearchIndex(c, true);
        return paths;
    });
}

QStringList DictationStore::deleteAll()
{
    return deleteOlder(distantFuture());
}

} // namespace tovik
