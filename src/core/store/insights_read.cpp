#include "core/store/insights_read.h"

#include "core/store/dictation_store.h"
#include "core/store/record_coding.h"
#include "core/store/sqlite_error.h"
#include "core/store/stored_date.h"

#include <sqlite3.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovik {
namespace {

// The columns of dictationInsightsCoding, in the order selected below.
enum Column {
    idColumn,
    createdAtColumn,
    modeColumn,
    appBundleIDColumn,
    appNameColumn,
    windowTitleColumn,
    audioDurationColumn,
    speechDetectedColumn,
    rawTextColumn,
    rawWordsJSONColumn,
    languagesColumn,
    insertedTextColumn,
    latInsertedColumn,
    voiceJSONColumn,
    audioPathColumn,
    insertionModeColumn,
};

// Every row, in the table's own order from its end: a row found through the date index
// costs a seek in the table, which made the whole read nearly twice as slow. Of the timed
// words only what the seals read: their languages, when the languages column names no
// code (as dictationInsightsCoding reads them).
const QByteArray selectColumns = QByteArrayLiteral(
    R"(SELECT "id", "createdAt", "mode", "appBundleID", "appName", "windowTitle",)"
    R"( "audioDuration", "speechDetected", "rawText",)"
    R"( CASE WHEN "languages" GLOB '*[A-Za-z]*' THEN NULL ELSE "rawWordsJSON" END,)"
    R"( "languages", "insertedText", "latInserted", "voiceJSON", "audioPath", "insertionMode" FROM "dictation")");
const QByteArray selectAll = selectColumns + R"( ORDER BY "id" DESC)";
// The newest rows of a longer history, through the index.
const QByteArray selectNewest = selectColumns + R"( ORDER BY "createdAt" DESC LIMIT ?)";

const char* const columnNames[] = {"id", "createdAt", "mode", "appBundleID", "appName", "windowTitle",
                                   "audioDuration", "speechDetected", "rawText", "rawWordsJSON", "languages",
                                   "insertedText", "latInserted", "voiceJSON", "audioPath", "insertionMode"};

struct Utf8Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Decodes rows one at a time as the whole-record coding would (the same values, the same
// RowDecodingError for a value a field cannot take), without a record in between.
class RowReader {
public:
    explicit RowReader(const Statement& statement) : s_(statement) {}

    // Fills a new row in place: moving rows into a list of tens of thousands costs as much
    // as decoding them.
    void read(InsightsRow& row)
    {
        column(idColumn, row.id);
        date(row.createdAt);
        shared(modeColumn, row.mode);
        shared(appBundleIDColumn, row.appBundleID);
        shared(appNameColumn, row.appName);
        shared(windowTitleColumn, row.windowTitle);
        column(audioDurationColumn, row.audioDuration);
        column(speechDetectedColumn, row.speechDetected);
        text(rawTextColumn, row.rawText);
        text(rawWordsJSONColumn, row.rawWordsJSON);
        shared(languagesColumn, row.languages);
        text(insertedTextColumn, row.insertedText);
        column(latInsertedColumn, row.latInserted);
        voice(row.voice);
        text(audioPathColumn, row.audioPath);
        shared(insertionModeColumn, row.insertionMode);
    }

private:
    [[noreturn]] static void fail(Column c) { throw RowDecodingError("dictation", columnNames[c]); }

    template <class T>
    void column(Column c, T& out)
    {
        if (!detail::ColumnCodec<T>::read(s_, c, out))
            fail(c);
    }

    // False for NULL; throws for a value that is no text.
    bool present(Column c)
    {
        const int type = s_.columnType(c);
        if (type == SQLITE_NULL)
            return false;
        if (type != SQLITE_TEXT)
            fail(c);
        return true;
    }

    void text(Column c, std::optional<QString>& out)
    {
        if (present(c))
            out = QString::fromUtf8(s_.utf8(c));
    }

    // Equal texts share one string across the read.
    void shared(Column c, std::optional<QString>& out)
    {
        if (!present(c))
            return;
        const QByteArrayView bytes = s_.utf8(c);
        const std::string_view key(bytes.data(), size_t(bytes.size()));
        auto found = shared_.find(key);
        if (found == shared_.end())
            found = shared_.emplace(std::string(key), QString::fromUtf8(bytes)).first;
        out = found->second;
    }

    // The column's text in a buffer reused from row to row: dates and voice statistics are
    // ASCII, so each is widened in place without a string of its own.
    QStringView scratch(Column c)
    {
        const QByteArrayView bytes = s_.utf8(c);
        if (std::any_of(bytes.begin(), bytes.end(), [](char b) { return quint8(b) >= 0x80; })) {
            scratch_ = QString::fromUtf8(bytes);
            return scratch_;
        }
        if (scratch_.size() < bytes.size() || !scratch_.isDetached())
            scratch_ = QString(std::max<qsizetype>(bytes.size(), 256), Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(scratch_.data());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            out[i] = char16_t(quint8(bytes[i]));
        return QStringView(out, bytes.size());
    }

    void date(QDateTime& out)
    {
        if (s_.columnType(createdAtColumn) != SQLITE_TEXT)
            fail(createdAtColumn);
        std::optional<QDateTime> date = dateFromStoredText(scratch(createdAtColumn));
        if (!date)
            fail(createdAtColumn);
        out = std::move(*date);
    }

    void voice(std::optional<VoiceStats>& out)
    {
        if (present(voiceJSONColumn))
            out = voiceStatsFromText(scratch(voiceJSONColumn));
    }

    const Statement& s_;
    std::unordered_map<std::string, QString, Utf8Hash, std::equal_to<>> shared_;
    QString scratch_;
};

// The stored dates of rows read from the table's end, to be put in the date index's
// descending order: by their text's bytes, equal texts the newest row (the higher id) first.
class StoredDates {
public:
    void reserve(qsizetype rows) { ends_.reserve(size_t(rows)); }

    void add(QByteArrayView text)
    {
        bytes_.append(text.data(), size_t(text.size()));
        ends_.push_back(bytes_.size());
    }

    // Row i (in the order read) comes before row j.
    bool before(size_t i, size_t j) const
    {
        const int order = date(i).compare(date(j));
        return order > 0 || (order == 0 && i < j);
    }

    // True when the rows came in that order already, as they do from a history written as
    // the dictations came.
    bool inOrder() const
    {
        for (size_t i = 1; i < ends_.size(); ++i)
            if (date(i).compare(date(i - 1)) > 0)
                return false;
        return true;
    }

private:
    std::string_view date(size_t i) const
    {
        const size_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(start, ends_[i] - start);
    }

    std::string bytes_;
    std::vector<size_t> ends_;
};

// The rows as read, newest first as the date index orders them, the newest `limit` kept.
QList<InsightsRow> newestFirst(QList<InsightsRow> rows, const StoredDates& dates, int limit)
{
    if (!dates.inOrder()) {
        std::vector<size_t> order(size_t(rows.size()));
        std::iota(order.begin(), order.end(), size_t(0));
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return dates.before(a, b); });
        QList<InsightsRow> sorted;
        sorted.reserve(rows.size());
        for (const size_t i : order)
            sorted.append(std::move(rows[qsizetype(i)]));
        rows = std::move(sorted);
    }
    if (rows.size() > limit)
        rows.resize(limit);
    return rows;
}

} // namespace

QList<InsightsRow> DictationStore::insightsRows(int limit)
{
    if (limit <= 0)
        return {};
    return m_db->read([limit](Connection& c) {
        // Counted in the same access, so no write can come between the count and the rows,
        // and the list is sized once instead of growing as they come.
        auto count = c.cached(R"(SELECT count(*) FROM "dictation")");
        const qint64 rows = count.step() ? count.int64(0) : 0;
        const bool whole = rows <= limit;
        auto statement = c.cached(whole ? selectAll : selectNewest);
        if (!whole)
            statement.bindAll({qint64(limit)});
        QList<InsightsRow> list;
        list.reserve(qsizetype(std::min<qint64>(rows, limit)));
        RowReader reader(statement);
        StoredDates dates;
        if (whole)
            dates.reserve(list.capacity());
        while (statement.step()) {
            reader.read(list.emplaceBack());
            if (whole)
                dates.add(statement.utf8(createdAtColumn));
        }
        return whole ? newestFirst(std::move(list), dates, limit) : list;
    });
}

} // namespace tovik
