#pragma once

#include "core/error.h"
#include "core/store/command_record.h"
#include "core/store/database_queue.h"
#include "core/store/dictation_record.h"
#include "core/store/dictionary_candidate.h"
#include "core/store/insights_row.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

// The local history database: the only way any part of the program reads or writes the
// history. One connection on one serial queue; every operation is synchronous and may be
// called from any thread. Reads run read-only, writes as one transaction each. Failures
// are thrown (SqliteError, RowDecodingError, RecordNotFound); the store logs nothing.
// Share one store object (std::shared_ptr) rather than opening several.
class DictationStore {
public:
    // A dictation's date and inserted text, for the practice lessons.
    struct TeachRow {
        QDateTime date;
        QString text;
        bool operator==(const TeachRow&) const = default;
    };
    // Latency column name -> its non-NULL values, in the order read.
    using LatencySamples = QMap<QString, QList<double>>;

    // Thrown by deleteDictation() when the rows are gone but the audio file could not be
    // removed: the caller learns the record is deleted all the same.
    class AudioNotRemoved final : public Error {
    public:
        AudioNotRemoved(DictationRecord record, const QString& reason);
        const DictationRecord& record() const { return m_record; }

    private:
        DictationRecord m_record;
    };

    // Opens (or creates) the database file at path and runs the migrations.
    explicit DictationStore(const QString& path);
    // A private in-memory database with every migration applied.
    DictationStore();

    // "tovik.sqlite" in the support folder, or "tovik-<suite>.sqlite" during a QA run,
    // opened with openKeepingDamagedAside().
    static std::shared_ptr<DictationStore> openDefault();
    // Opens the file at path; one that is not a database (overwritten) or that SQLite finds
    // damaged (cut short, say) is renamed "<file>.damaged-<date>" (with its journals) and a
    // fresh history is started in its place, so that later dictations are saved again.
    static std::shared_ptr<DictationStore> openKeepingDamagedAside(const QString& path);
    // The damaged history this process set aside, if any.
    static std::optional<QString> damagedKeptAside();
    static QString defaultFileName(const QProcessEnvironment& env);

    // The connection, for extensions elsewhere (the voice-statistics backfill).
    DatabaseQueue& db() { return *m_db; }

    // Removes the files of the audio folders that no row names (KeptAudio::removeUnnamed):
    // what a process killed between a delete and its file's removal left. Call at start,
    // never after the history was set aside (its rows named the files). The number removed.
    int removeUnnamedAudio();

    // Clears every "editedText" left from an earlier run.
    void forgetFieldExcerpts();

    // Hands the pages the connection keeps from earlier reads back to the heap: the main
    // window reads the whole history, the tray alone reads little.
    void releaseReadCache();

    // Called with the rows found so far while a long search goes on.
    template <class Record>
    using SoFar = std::function<void(const QList<Record>&)>;

    // Reads. A search matches when the trimmed text occurs (LIKE, ASCII case ignored) in
    // one of the texts; blank or absent searches match everything. Newest first. A search
    // too short for the index reads the rows a slice at a time: it hands its rows so far to
    // soFar after each slice, and throws Cancelled between slices once its task is cancelled.
    QList<DictationRecord> recent(int limit, const std::optional<QString>& search = std::nullopt,
                                  const SoFar<DictationRecord>& soFar = {});
    QList<CommandRecord> recentCommands(int limit, const std::optional<QString>& search = std::nullopt,
                                        const SoFar<CommandRecord>& soFar = {});
    // The same searches with only the columns a list of the history shows (dictationListCoding,
    // commandListCoding): the same rows in the same order, each read whole when it is opened.
    QList<DictationRecord> recentListed(int limit, const std::optional<QString>& search = std::nullopt,
                                        const SoFar<DictationRecord>& soFar = {});
    QList<CommandRecord> recentCommandsListed(int limit, const std::optional<QString>& search = std::nullopt,
                                              const SoFar<CommandRecord>& soFar = {});
    QList<DictationRecord> all(); // oldest first
    // The newest records with only the columns the insights and seals read (dictationInsightsCoding):
    // a reload of tens of thousands of rows skips the texts and timings it never looks at.
    QList<DictationRecord> recentForInsights(int limit);
    // The same rows as compact insights rows (insights_row.h), read straight from the
    // statement: what the reload reads of the whole history (insights_read.cpp).
    QList<InsightsRow> insightsRows(int limit);
    // Of the newest `limit` records (all of them when negative), those with an inserted
    // text, with only the columns the seals and celebration facts read (dictationSealsCoding):
    // the check after every dictation keeps tens of thousands of them for a moment.
    QList<DictationRecord> recentForSeals(int limit);
    // The same records handed to `visit` one at a time, newest first, a page of them kept at
    // a time: a check of the whole history keeps what it judges of each instead of the records.
    void eachForSeals(int limit, const std::function<void(const DictationRecord&)>& visit);
    // The newest records with a non-empty inserted text, every column read.
    QList<DictationRecord> recentWithText(int limit);
    QList<CommandRecord> allCommands(); // oldest first
    QList<DictionaryCandidate> dictionaryCandidates(); // oldest first
    std::optional<DictationRecord> record(qint64 id);
    std::optional<CommandRecord> command(qint64 id);
    // The newest dictation with a non-empty inserted text.
    std::optional<DictationRecord> lastInserted();
    bool hasDictations(const QDateTime& before);
    qint64 countDictations(const QDateTime& before);
    QList<TeachRow> teachRows(const std::optional<QString>& excludingBundleID,
                              const std::optional<QString>& excludingAppName);
    LatencySamples latencies(const QDateTime& since);

    // Writes.
    DictationRecord insert(DictationRecord record); // returns it with its new id
    CommandRecord insert(CommandRecord record);
    void update(const DictationRecord& record);
    void addDictionaryCandidate(std::optional<qint64> dictationID, const QString& heard,
                                const QString& correctedTo, const QDateTime& at);
    // Deletes one dictation, its candidates and its kept audio file; the deleted record,
    // or nothing when no row has that id. Throws AudioNotRemoved (rows already gone)
    // when the audio file is ours and cannot be removed.
    std::optional<DictationRecord> deleteDictation(qint64 id);
    // Retention: deletes dictations, candidates and commands created before the date and
    // returns the audio paths of the deleted dictations. Removes no file.
    QStringList deleteOlder(const QDateTime& than);
    QStringList deleteAll();

private:
    std::unique_ptr<DatabaseQueue> m_db;
};

} // namespace tovik
