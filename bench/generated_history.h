#pragma once

// A history file of generated dictations (30 a day, newest at the start of December 2026,
// fakes/history_generator.h) for the benchmarks that read the history as the program does.
// Made once per size and run, in one transaction, in a folder that lasts for the run.

#include <QTemporaryDir>

#include <map>

#include "core/store/dictation_store.h"
#include "core/store/record_codings.h"
#include "fakes/history_generator.h"

namespace tovik::bench {

// A folder for the history files, lasting for the run.
inline QString historyFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}

// Writes records (newest first, as generated) into a new history file, oldest first, in
// one transaction, each under a new id.
inline QString writeHistoryFile(const QList<DictationRecord>& records, const QString& name)
{
    const QString file = historyFolder() + u'/' + name;
    DictationStore store(file);
    store.db().write([&](Connection& c) {
        const auto& coding = dictationCoding();
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            DictationRecord r = *it;
            r.id.reset();
            auto insert = c.cached(coding.insertSql());
            coding.bindInsert(insert, r);
            insert.run();
        }
    });
    return file;
}

inline const QString& generatedHistoryFile(int dictations)
{
    static std::map<int, QString> files;
    auto found = files.find(dictations);
    if (found != files.end())
        return found->second;
    test::HistoryOptions options;
    options.end = QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);
    options.perDay = 30;
    options.days = dictations / 30 + 120;
    const QString file = writeHistoryFile(test::generateHistory(options).mid(0, dictations),
                                          QStringLiteral("history-%1.sqlite").arg(dictations));
    return files.emplace(dictations, file).first->second;
}

} // namespace tovik::bench
