// The reads of DictationStore: the history page's searches, the full reads, and the
// small queries of the pipeline and the practice lessons.
#include "core/store/dictation_store.h"

#include "core/concurrency/task_context.h"
#include "core/store/history_search.h"
#include "core/store/record_codings.h"
#include "core/store/sqlite_error.h"
#include "core/text/unicode_text.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>

namespace tovik {

namespace {

template <class Record>
QList<Record> fetch(Connection& c, const RecordCoding<Record>& coding, const QByteArray& conditions,
                    std::initializer_list<SqlValue> arguments = {}, qint64 expected = 0)
{
    auto statement = c.cached(coding.selectSql() + conditions);
    statement.bindAll(arguments);
    QList<Record> records;
    if (expected > 0)
        records.reserve(qsizetype(expected));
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

// A search's access of the store stops inside a statement once its task is cancelled:
// SQLite asks between steps of its program, so a newer search waits for the store a
// moment at most, not for the whole answer of an older one (tens of thousands of rows).
template <class Fn>
auto readStoppingWhenCancelled(DatabaseQueue& db, Fn&& fn)
{
    return db.read([&fn](Connection& c) {
        // The handler is the connection's: it is set for this access alone. It reads a flag
        // the cancellation sets, not the token (whose check takes a lock).
        struct Asking {
            sqlite3* db;
            CancelToken token = this_task::token();
            std::atomic<bool> cancelled{false};
            std::uint64_t handler = 0;
            explicit Asking(sqlite3* handle)
                : db(handle)
            {
                handler = token.onCancel([this] { cancelled.store(true, std::memory_order_relaxed); });
                sqlite3_progress_handler(db, 1000, &Asking::stop, this);
            }
            ~Asking()
            {
                sqlite3_progress_handler(db, 0, nullptr, nullptr);
                token.removeHandler(handler);
            }
            static int stop(void* self)
            {
                return static_cast<Asking*>(self)->cancelled.load(std::memory_order_relaxed) ? 1 : 0;
            }
        } asking(c.handle());
        try {
            return fn(c);
        } catch (const SqliteError& e) {
            if (e.primaryCode() == SQLITE_INTERRUPT && asking.token.isCancelled())
                throw Cancelled();
            throw;
        }
    });
}

// A search of one or two characters with fewer candidates than this reads them by id.
constexpr qint64 fewCandidates = 4000;

// A search through the index (HistorySearch): the rows holding every trigram of the search
// are the candidates, and LIKE decides among them. The index hands them over newest id first
// (its rows are numbered by the negated id), so a page of matches is read from the newest
// candidates alone: the rest of the index and of the rows is left unread. Ids follow the
// creation times wherever the rows were written as they came; where they do not, a row
// older by id than the page but not older by time could belong in it, and the rows are
// walked newest first instead, each looked up among the candidates. Either road gives the
// LIKE search's rows, newest first.
template <class Record>
QList<Record> searchIndexed(Connection& c, const RecordCoding<Record>& coding, const QByteArray& matchAny,
                            const QString& trigrams, const QString& pattern, qint64 limit)
{
    const QByteArray table = coding.table();
    const QByteArray index = table + "_trigrams";
    const int at = coding.columnCount(); // the creation time as stored, then the id
    const QByteArray newestIds = coding.selectSql(R"("createdAt", "id")") + R"( JOIN (SELECT rowid AS "found" FROM ")"
                                 + index + R"(" WHERE ")" + index + R"(" MATCH ?) ON "id" = -"found" WHERE )" + matchAny
                                 + R"( ORDER BY "found" LIMIT ?)";
    auto statement = c.cached("SELECT * FROM (" + newestIds + ") ORDER BY " + QByteArray::number(at + 1) + " DESC, "
                              + QByteArray::number(at + 2) + " DESC");
    statement.bindAll({trigrams, pattern, pattern, pattern, limit});
    QList<Record> records;
    SqlValue oldest;
    qint64 lowestId = std::numeric_limits<qint64>::max();
    while (statement.step()) {
        records.append(coding.decode(statement));
        oldest = statement.value(at);
        lowestId = std::min(lowestId, statement.int64(at + 1));
    }
    // Fewer than a page: every candidate has been read.
    if (records.size() < limit)
        return records;
    auto newer = c.cached(R"(SELECT 1 FROM ")" + table + R"(" INDEXED BY ")" + table
                          + R"(_on_createdAt" WHERE "createdAt" >= ? AND "id" < ? LIMIT 1)");
    newer.bindAll({oldest, lowestId});
    if (!newer.step())
        return records;
    return fetch(c, coding,
                 R"( INDEXED BY ")" + table + R"(_on_createdAt" WHERE "id" IN (SELECT -rowid FROM ")" + index + R"(" WHERE ")"
                     + index + R"(" MATCH ?) AND )" + matchAny + R"( ORDER BY "createdAt" DESC LIMIT ?)",
                 {trigrams, pattern, pattern, pattern, limit});
}

// The three texts a search looks in, by name.
using SearchedTexts = std::array<const char*, 3>;

// A search of one or two characters through the indexes (HistorySearch::shortKey): the rows
// holding a trigram the key begins (a range of the trigram index's terms) and those with a
// text whose last two characters hold it are the candidates, and LIKE decides among them.
// A pair that ends a text begins no trigram; nor does a letter among the last two. None
// when they are many: the key is then common, and the newest rows fill the page sooner.
template <class Record>
std::optional<QList<Record>> searchShort(Connection& c, const RecordCoding<Record>& coding, const QByteArray& matchAny,
                                         const SearchedTexts& texts, const QString& key, const QString& pattern,
                                         qint64 limit)
{
    const QByteArray table = coding.table();
    const QByteArray index = table + "_trigrams";
    QString after = key;
    after.back() = QChar(after.back().unicode() + 1);
    auto terms = c.cached(R"(SELECT "term", "doc" FROM ")" + table + R"(_trigram_terms" WHERE "term" >= ? AND "term" < ?)");
    terms.bindAll({key, after});
    QStringList trigrams;
    qint64 candidates = 0;
    while (terms.step() && candidates < fewCandidates) {
        trigrams.append(QLatin1Char('"') + terms.text(0).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'));
        candidates += terms.int64(1);
    }
    // A letter's ends: the last two characters begin with it (up to the last code point
    // after it, in the order the index keeps), or it is the last; a pair's: they are it.
    const auto endsOf = [&table, single = key.size() == 1](const char* text) {
        const QByteArray column = QByteArray(R"(")") + text + '"';
        const QByteArray from = R"(SELECT "id" FROM ")" + table + R"(" WHERE )";
        if (!single)
            return from + "lower(substr(" + column + ", -2)) = ?1";
        return from + "lower(substr(" + column + ", -2)) BETWEEN ?1 AND ?1 || char(1114111) UNION " + from
               + "lower(substr(" + column + ", -1)) = ?1";
    };
    QByteArray ends;
    for (const char* text : texts)
        ends += QByteArray(ends.isEmpty() ? "" : " UNION ") + endsOf(text);
    auto count = c.cached("SELECT count(*) FROM (" + ends + " LIMIT ?2)");
    count.bindAll({key, fewCandidates});
    if (count.step())
        candidates += count.int64(0);
    if (candidates >= fewCandidates)
        return std::nullopt;
    if (candidates == 0)
        return QList<Record>{};
    const QByteArray newest = R"( ORDER BY "createdAt" DESC LIMIT ?3)";
    if (trigrams.isEmpty())
        return fetch(c, coding, R"( WHERE "id" IN ()" + ends + ") AND " + QByteArray(matchAny).replace('?', "?2") + newest,
                     {key, pattern, limit});
    const QByteArray matching = R"(SELECT -rowid FROM ")" + index + R"(" WHERE ")" + index + R"(" MATCH ?4 UNION )";
    return fetch(c, coding, R"( WHERE "id" IN ()" + matching + ends + ") AND " + QByteArray(matchAny).replace('?', "?2") + newest,
                 {key, pattern, limit, trigrams.join(QStringLiteral(" OR "))});
}

// Rows a search without a trigram reads in one access of the store.
constexpr qint64 sliceRows = 4000;
// Rows a read of the whole history for the seals takes in one access: a few milliseconds'
// worth, which is what a search asked for meanwhile waits at most.
constexpr qint64 sealsPageRows = 500;

// A search too short for a trigram reads every row: it goes through the rows newest first
// a slice at a time, each slice its own short access of the store, so that a newer search
// waits for one slice at most, and stops between slices when its task is cancelled.
// Each slice ends at a creation time and takes every row of that time, so that slices
// neither miss nor repeat a row.
template <class Record>
QList<Record> searchSlices(DatabaseQueue& db, const RecordCoding<Record>& coding, const QByteArray& matchAny,
                           const QString& pattern, qint64 limit, const std::function<void(const QList<Record>&)>& soFar)
{
    const QByteArray table = coding.table();
    QList<Record> found;
    std::optional<SqlValue> before; // the creation time the last slice began at
    while (found.size() < limit) {
        this_task::checkCancellation();
        const bool last = readStoppingWhenCancelled(db, [&](Connection& c) {
            const QByteArray older = before ? R"( WHERE "createdAt" < ?)" : "";
            auto edge = c.cached(R"(SELECT "createdAt" FROM ")" + table + '"' + older
                                 + R"( ORDER BY "createdAt" DESC LIMIT 1 OFFSET ?)");
            if (before)
                edge.bindAll({*before, sliceRows - 1});
            else
                edge.bindAll({sliceRows - 1});
            const std::optional<SqlValue> from = edge.step() ? std::optional<SqlValue>(edge.value(0)) : std::nullopt;
            QByteArray where = " WHERE " + matchAny;
            if (from)
                where += R"( AND "createdAt" >= ?)";
            if (before)
                where += R"( AND "createdAt" < ?)";
            auto statement = c.cached(coding.selectSql() + where + R"( ORDER BY "createdAt" DESC LIMIT ?)");
            int index = 1;
            for (int i = 0; i < 3; ++i)
                statement.bind(index++, pattern);
            if (from)
                statement.bind(index++, *from);
            if (before)
                statement.bind(index++, *before);
            statement.bind(index, qint64(limit - found.size()));
            while (statement.step())
                found.append(coding.decode(statement));
            before = from;
            return !from;
        });
        if (last)
            break;
        if (soFar)
            soFar(found);
    }
    return found;
}

// Rows a short search reads first, newest first: a key in a tenth of the rows or more fills
// a page from them.
constexpr qint64 probeRows = 500;

// The rows among the newest probeRows that match, newest first; whether those were the
// whole table.
template <class Record>
struct Slice {
    QList<Record> rows;
    bool wholeTable = false;
    qsizetype size() const { return rows.size(); }
};

template <class Record>
Slice<Record> newestSlice(Connection& c, const RecordCoding<Record>& coding, const QByteArray& matchAny,
                          const QString& pattern, qint64 limit)
{
    const QByteArray table = coding.table();
    auto edge = c.cached(R"(SELECT "createdAt" FROM ")" + table + R"(" ORDER BY "createdAt" DESC LIMIT 1 OFFSET ?)");
    edge.bindAll({probeRows - 1});
    Slice<Record> slice;
    if (!edge.step()) {
        slice.wholeTable = true;
        slice.rows = fetch(c, coding, " WHERE " + matchAny + R"( ORDER BY "createdAt" DESC LIMIT ?)",
                           {pattern, pattern, pattern, limit});
        return slice;
    }
    slice.rows = fetch(c, coding,
                       R"( INDEXED BY ")" + table + R"(_on_createdAt" WHERE "createdAt" >= ? AND )" + matchAny
                           + R"( ORDER BY "createdAt" DESC LIMIT ?)",
                       {edge.value(0), pattern, pattern, pattern, limit});
    return slice;
}

// The test of a row against a search, one value bound for each text: LIKE where the search
// holds a wildcard, else the plain test of the same answer (FoldedContains), which spares a
// long text LIKE's general matching at each place the search's first character is met.
QByteArray matchAnyOf(const SearchedTexts& texts, bool literal)
{
    QByteArray sql = "(";
    for (const char* text : texts) {
        const QByteArray column = QByteArray(R"(")") + text + '"';
        sql += (sql.size() > 1 ? " OR " : "") + (literal ? R"("folded_contains"()" + column + ", ?)" : column + " LIKE ?");
    }
    return sql + ")";
}

template <class Record>
QList<Record> searchNewest(DatabaseQueue& db, const RecordCoding<Record>& coding, const SearchedTexts& texts,
                           int limit, const std::optional<QString>& search,
                           const std::function<void(const QList<Record>&)>& soFar)
{
    const QByteArray newest = R"( ORDER BY "createdAt" DESC LIMIT ?)";
    const auto text = searchText(search);
    if (!text)
        return readStoppingWhenCancelled(db, [&](Connection& c) { return fetch(c, coding, newest, {qint64(limit)}); });
    // The user's text is bound as a value; "%" and "_" in it keep their LIKE meaning.
    const bool literal = !text->contains(QLatin1Char('%')) && !text->contains(QLatin1Char('_'));
    const QByteArray matchAny = matchAnyOf(texts, literal);
    const QString pattern = literal ? *text : QLatin1Char('%') + *text + QLatin1Char('%');
    const auto trigrams = HistorySearch::trigramQuery(*text);
    if (limit <= 0)
        return {};
    if (!trigrams) {
        if (const auto key = HistorySearch::shortKey(*text)) {
            // A common key fills its page from the newest rows at once, sooner than the
            // trigram index counts the rows of the trigrams it begins (each a long list).
            auto found = readStoppingWhenCancelled(db, [&](Connection& c) -> std::optional<QList<Record>> {
                auto newest = newestSlice(c, coding, matchAny, pattern, limit);
                if (newest.size() >= limit || newest.wholeTable)
                    return std::move(newest.rows);
                return searchShort(c, coding, matchAny, texts, *key, pattern, limit);
            });
            if (found)
                return *std::move(found);
        }
        return searchSlices(db, coding, matchAny, pattern, limit, soFar);
    }
    // A phrase's pairs of words with its words' own trigrams: each more trigram costs the index
    // a walk of its row list, but each candidate it leaves out saves reading a whole row.
    const QString query = HistorySearch::widerTrigramQuery(*text).value_or(*trigrams);
    return readStoppingWhenCancelled(db, [&](Connection& c) {
        return searchIndexed(c, coding, matchAny, query, pattern, limit);
    });
}

// The texts a search looks in.
constexpr SearchedTexts dictationColumns{"insertedText", "rawText", "cleanedText"};
constexpr SearchedTexts commandColumns{"instruction", "selectedText", "resultText"};

} // namespace

QList<DictationRecord> DictationStore::recent(int limit, const std::optional<QString>& search,
                                              const SoFar<DictationRecord>& soFar)
{
    return searchNewest(*m_db, dictationCoding(), dictationColumns, limit, search, soFar);
}

QList<CommandRecord> DictationStore::recentCommands(int limit, const std::optional<QString>& search,
                                                    const SoFar<CommandRecord>& soFar)
{
    return searchNewest(*m_db, commandCoding(), commandColumns, limit, search, soFar);
}

QList<DictationRecord> DictationStore::recentListed(int limit, const std::optional<QString>& search,
                                                    const SoFar<DictationRecord>& soFar)
{
    return searchNewest(*m_db, dictationListCoding(), dictationColumns, limit, search, soFar);
}

QList<CommandRecord> DictationStore::recentCommandsListed(int limit, const std::optional<QString>& search,
                                                          const SoFar<CommandRecord>& soFar)
{
    return searchNewest(*m_db, commandListCoding(), commandColumns, limit, search, soFar);
}

QList<DictationRecord> DictationStore::recentForInsights(int limit)
{
    return m_db->read([limit](Connection& c) {
        return fetch(c, dictationInsightsCoding(), R"( ORDER BY "createdAt" DESC LIMIT ?)", {qint64(limit)});
    });
}

QList<DictationRecord> DictationStore::recentForSeals(int limit)
{
    return m_db->read([limit](Connection& c) {
        // Sized before it is filled: the whole history grown by doubling held up to twice its
        // records at the last copy, after every dictation.
        auto count = c.cached(R"(SELECT count(*) FROM "dictation" WHERE "insertedText" != '')");
        const qint64 rows = count.step() ? count.int64(0) : 0;
        return fetch(c, dictationSealsCoding(),
                     R"( WHERE "id" IN (SELECT "id" FROM "dictation" ORDER BY "createdAt" DESC LIMIT ?))"
                     R"( AND "insertedText" != '' ORDER BY "createdAt" DESC)",
                     {qint64(limit)}, limit < 0 ? rows : std::min<qint64>(rows, limit));
    });
}

void DictationStore::eachForSeals(int limit, const std::function<void(const DictationRecord&)>& visit)
{
    // A page of the newest rows at a time, each page one access of the queue: the whole
    // history takes a good part of a second to read, and a search or a page's read asked for
    // meanwhile waits for one page, not for all of them. A page ends at a creation time and
    // takes every row of that time, so that pages neither miss nor repeat a row; within the
    // page the rows are those and in the order the read of the newest `limit` in one
    // statement gives.
    const RecordCoding<DictationRecord>& coding = dictationSealsCoding();
    std::optional<SqlValue> before; // the creation time the last page began at
    qint64 left = limit < 0 ? std::numeric_limits<qint64>::max() : qint64(limit);
    QList<DictationRecord> page;
    while (left > 0) {
        page.clear();
        const bool last = m_db->read([&](Connection& c) {
            const QByteArray older = before ? R"( WHERE "createdAt" < ?)" : "";
            auto edge = c.cached(R"(SELECT "createdAt" FROM "dictation")" + older
                                 + R"( ORDER BY "createdAt" DESC LIMIT 1 OFFSET ?)");
            const qint64 rows = std::min(left, sealsPageRows);
            if (before)
                edge.bindAll({*before, rows - 1});
            else
                edge.bindAll({rows - 1});
            const std::optional<SqlValue> from = edge.step() ? std::optional<SqlValue>(edge.value(0)) : std::nullopt;
            QByteArray range;
            if (before)
                range += R"( AND "createdAt" < ?1)";
            if (from)
                range += R"( AND "createdAt" >= ?2)";
            auto statement = c.cached(coding.selectSql() + R"( WHERE "id" IN (SELECT "id" FROM "dictation" WHERE 1)"
                                      + range + R"( ORDER BY "createdAt" DESC LIMIT ?3) AND "insertedText" != '')"
                                      + R"( ORDER BY "createdAt" DESC, "id")");
            if (before)
                statement.bind(1, *before);
            if (from)
                statement.bind(2, *from);
            statement.bind(3, left);
            while (statement.step())
                page.append(coding.decode(statement));
            if (!from)
                return true;
            // The limit counts every row of the page, counted by the seals or not.
            auto inPage = c.cached(R"(SELECT count(*) FROM "dictation" WHERE 1)" + range);
            if (before)
                inPage.bind(1, *before);
            inPage.bind(2, *from);
            left -= inPage.step() ? inPage.int64(0) : left;
            before = from;
            return false;
        });
        // Visited once the queue is free again: what the caller does with each (a list that
        // grows) is no part of the read.
        for (const DictationRecord& record : std::as_const(page))
            visit(record);
        if (last)
            break;
    }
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

std::optional<CommandRecord> DictationStore::command(qint64 id)
{
    const auto found = m_db->read([id](Connection& c) { return fetch(c, commandCoding(), R"( WHERE "id" = ?)", {id}); });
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

qint64 DictationStore::countDictations(const QDateTime& before)
{
    return m_db->read([&](Connection& c) {
        auto statement = c.cached(R"(SELECT COUNT(*) FROM "dictation" WHERE "createdAt" < ?)");
        statement.bind(1, storedDateText(before));
        return statement.step() ? statement.int64(0) : qint64(0);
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
