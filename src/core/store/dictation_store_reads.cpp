// The reads of DictationStore: the history page's searches, the full reads, and the
// small queries of the pipeline and the practice lessons.
#include "core/store/dictation_store.h"

#include "core/store/history_search.h"
#include "core/store/record_codings.h"
#include "core/text/unicode_text.h"

#include <algorithm>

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

// The text of a search, or nothing when no filter applies.
std::optional<QString> searchText(const std::optional<QString>& search)
{
    if (!search)
        return std::nullopt;
    const QString trimmed = unicode::trimmedHorizontal(*search);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// A search with fewer candidates than this fetches them by id.
constexpr qint64 fewCandidates = 4000;
// A search with more first looks among the newest rows, ten for each row asked for and
// this many at most: a common word fills its page there.
constexpr qint64 newestRows = 2000;

// A search through the index (HistorySearch): the rows holding every trigram of the search
// are the candidates, and LIKE decides among them. Each road gives the LIKE search's rows.
template <class Record>
QList<Record> searchIndexed(Connection& c, const RecordCoding<Record>& coding, const QByteArray& matchAny,
                            const QString& trigrams, const QString& pattern, qint64 limit)
{
    const QByteArray table = coding.table();
    const QByteArray index = table + "_search";
    const QByteArray candidates = R"("id" IN (SELECT rowid FROM ")" + index + R"(" WHERE ")" + index + R"(" MATCH ?))";
    const QByteArray newest = R"( ORDER BY "createdAt" DESC LIMIT ?)";

    auto count = c.cached(R"(SELECT count(*) FROM (SELECT 1 FROM ")" + index + R"(" WHERE ")" + index
                          + R"(" MATCH ? LIMIT ?))");
    count.bindAll({trigrams, fewCandidates});
    if (count.step() && count.int64(0) < fewCandidates)
        return fetch(c, coding, " WHERE " + candidates + " AND " + matchAny + newest,
                     {trigrams, pattern, pattern, pattern, limit});

    // Matches among the newest rows, when they fill the page, are the newest of all.
    const qint64 rows = std::min(newestRows, limit * 10);
    if (limit * 2 <= rows) {
        auto found = fetch(c, coding,
                           R"( WHERE "id" IN (SELECT "id" FROM ")" + table + R"(" ORDER BY "createdAt" DESC LIMIT ?) AND )"
                               + matchAny + newest,
                           {rows, pattern, pattern, pattern, limit});
        if (found.size() >= limit)
            return found;
    }
    // Otherwise the rows newest first, each looked up among the candidates.
    return fetch(c, coding,
                 R"( INDEXED BY ")" + table + R"(_on_createdAt" WHERE )" + candidates + " AND " + matchAny + newest,
                 {trigrams, pattern, pattern, pattern, limit});
}

template <class Record>
QList<Record> searchNewest(DatabaseQueue& db, const RecordCoding<Record>& coding, const char* matchAny, int limit,
                           const std::optional<QString>& search)
{
    const QByteArray newest = R"( ORDER BY "createdAt" DESC LIMIT ?)";
    const auto text = searchText(search);
    if (!text)
        return db.read([&](Connection& c) { return fetch(c, coding, newest, {qint64(limit)}); });
    // The user's text is bound as a value; "%" and "_" in it keep their LIKE meaning.
    const QString pattern = QLatin1Char('%') + *text + QLatin1Char('%');
    const auto trigrams = HistorySearch::trigramQuery(*text);
    return db.read([&](Connection& c) {
        if (trigrams && limit > 0)
            return searchIndexed(c, coding, matchAny, *trigrams, pattern, limit);
        // Too short for a trigram: every row is read.
        return fetch(c, coding, QByteArray(" WHERE ") + matchAny + newest, {pattern, pattern, pattern, qint64(limit)});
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

QList<DictationRecord> DictationStore::recentForInsights(int limit)
{
    return m_db->read([limit](Connection& c) {
        return fetch(c, dictationInsightsCoding(), R"( ORDER BY "createdAt" DESC LIMIT ?)", {qint64(limit)});
    });
}

QList<DictationRecord> DictationStore::recentWithText(int limit)
{
    return m_db->read([limit](Connection& c) {
        return fetch(c, dictationCoding(),
                     R"( WHERE "insertedText" IS NOT NULL AND "insertedText" != '' ORDER BY "createdAt" DESC LIMIT ?)",
                     {qint64(limit)});
    });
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
