// The reads of DictationStore: the history page's searches, the full reads, and the
// small queries of the pipeline and the practice lessons.
#include "core/store/dictation_store.h"

#include "core/store/record_codings.h"
#include "core/text/unicode_text.h"

namespace tovik {

namespace {

template <class Record>
QList<Record> fetch(Connection& c, const RecordCoding<Record>& coding, const QByteArray& conditions,
                    std::initializer_list<SqlValue> arguments = {})
{
    auto statement = c.cached(coding.selectSql() + conditions);
    statement.bindAll(arguments);
    QList<Record> records;
    while (statement.step())
        records.append(coding.decode(statement));
    return records;
}

// The LIKE pattern of a search, or nothing when no filter applies. The user's text is
// bound as a value; "%" and "_" in it keep their LIKE meaning.
std::optional<QString> likePattern(const std::optional<QString>& search)
{
    if (!search)
        return std::nullopt;
    const QString trimmed = unicode::trimmedHorizontal(*search);
    if (trimmed.isEmpty())
        return std::nullopt;
    return QLatin1Char('%') + trimmed + QLatin1Char('%');
}

template <class Record>
QList<Record> searchNewest(DatabaseQueue& db, const RecordCoding<Record>& coding, const char* matchAny, int limit,
                           const std::optional<QString>& search)
{
    const auto pattern = likePattern(search);
    return db.read([&](Connection& c) {
        if (!pattern)
            return fetch(c, coding, R"( ORDER BY "createdAt" DESC LIMIT ?)", {qint64(limit)});
        return fetch(c, coding, QByteArray(" WHERE ") + matchAny + R"( ORDER BY "createdAt" DESC LIMIT ?)",
                     {*pattern, *pattern, *pattern, qint64(limit)});
    });
}

} // namespace

QList<DictationRecord> DictationStore::recent(int limit, const std::optional<QString>& search)
{
    return searchNewest(*m_db, dictationCoding(),
                        R"(("insertedText" LIKE ? OR "rawText" LIKE ? OR "cleanedText" LIKE ?))", limit, search);
}

QList<CommandRecord> DictationStore::recentCommands(int limit, const std::optional<QString>& search)
{
    return searchNewest(*m_db, commandCoding(),
                        R"(("instruction" LIKE ? OR "selectedText" LIKE ? OR "resultText" LIKE ?))", limit, search);
}

QList<DictationRecord> DictationStore::all()
{
    return m_db->read([](Connection& c) { return fetch(c, dictationCoding(), R"( ORDER BY "createdAt")"); });
}

QList<CommandRecord> DictationStore::allCommands()
{
    return m_db->read([](Connection& c) { return fetch(c, commandCoding(), R"( ORDER BY "createdAt")"); });
}

QList<DictionaryCandidate> DictationStore::dictionaryCandidates()
{
    return m_db->read(
        [](Connection& c) { return fetch(c, dictionaryCandidateCoding(), R"( ORDER BY "createdAt")"); });
}

std::optional<DictationRecord> DictationStore::record(qint64 id)
{
    const auto found = m_db->read([id](Connection& c) { return fetch(c, dictationCoding(), R"( WHERE "id" = ?)", {id}); });
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::optional<DictationRecord> DictationStore::lastInserted()
{
    const auto found = m_db->read([](Connection& c) {
        return fetch(c, dictationCoding(),
                     R"( WHERE "insertedText" IS NOT NULL AND "insertedText" != '' ORDER BY "createdAt" DESC LIMIT 1)");
    });
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

bool DictationStore::hasDictations(const QDateTime& before)
{
    return m_db->read([&](Connection& c) {
        auto statement = c.cached(R"(SELECT COUNT(*) FROM "dictation" WHERE "createdAt" < ?)");
        statement.bind(1, storedDateText(before));
        return statement.step() && statement.int64(0) > 0;
    });
}

QList<DictationStore::TeachRow> DictationStore::teachRows(const std::optional<QString>& excludingBundleID,
                                                          const std::optional<QString>& excludingAppName)
{
    return m_db->read([&](Connection& c) {
        auto statement = c.cached(R"(SELECT "createdAt", "insertedText" FROM "dictation" )"
                                  R"(WHERE "insertedText" IS NOT NULL AND "insertedText" != '' )"
                                  R"(AND ("appBundleID" IS NULL OR "appBundleID" != ?) )"
                                  R"(AND ("appName" IS NULL OR "appName" != ?))");
        // An absent exclusion is the empty text, which also leaves out empty columns.
        statement.bindAll({excludingBundleID.value_or(QString()), excludingAppName.value_or(QString())});
        QList<TeachRow> rows;
        while (statement.step()) {
            TeachRow row;
            if (!detail::ColumnCodec<QDateTime>::read(statement, 0, row.date))
                throw RowDecodingError("dictation", "createdAt");
            row.text = statement.text(1);
            rows.append(row);
        }
        return rows;
    });
}

DictationStore::LatencySamples DictationStore::latencies(const QDateTime& since)
{
    static const char* const names[] = {"latMicReady", "latSTTConnect", "latSTTFinal", "latCleanup", "latInserted"};
    return m_db->read([&](Connection& c) {
        auto statement = c.cached(R"(SELECT "latMicReady", "latSTTConnect", "latSTTFinal", "latCleanup", "latInserted" )"
                                  R"(FROM "dictation" WHERE "createdAt" >= ? AND "speechDetected" = 1)");
        statement.bind(1, storedDateText(since));
        LatencySamples samples;
        while (statement.step())
            for (int i = 0; i < 5; ++i)
                if (!statement.isNull(i))
                    samples[QString::fromLatin1(names[i])].append(statement.real(i));
        return samples;
    });
}

} // namespace tovik
