#include "core/store/insights_row.h"

#include "core/store/dictation_record.h"

namespace tovik {

InsightsRow InsightsRow::of(const DictationRecord& record)
{
    InsightsRow row;
    row.id = record.id;
    row.createdAt = record.createdAt;
    row.mode = record.mode;
    row.appBundleID = record.appBundleID;
    row.appName = record.appName;
    row.windowTitle = record.windowTitle;
    row.audioDuration = record.audioDuration;
    row.speechDetected = record.speechDetected;
    row.rawText = record.rawText;
    row.rawWordsJSON = record.rawWordsJSON;
    row.languages = record.languages;
    row.insertedText = record.insertedText;
    row.latInserted = record.latInserted;
    row.voice = record.voice();
    row.audioPath = record.audioPath;
    row.insertionMode = record.insertionMode;
    return row;
}

DictationRecord InsightsRow::record() const
{
    DictationRecord record;
    record.id = id;
    record.createdAt = createdAt;
    record.mode = mode;
    record.appBundleID = appBundleID;
    record.appName = appName;
    record.windowTitle = windowTitle;
    record.audioDuration = audioDuration;
    record.speechDetected = speechDetected;
    record.rawText = rawText;
    record.rawWordsJSON = rawWordsJSON;
    record.languages = languages;
    record.insertedText = insertedText;
    record.latInserted = latInserted;
    record.setVoice(voice);
    record.audioPath = audioPath;
    record.insertionMode = insertionMode;
    return record;
}

namespace InsightsRows {

QList<InsightsRow> of(const QList<DictationRecord>& records)
{
    QList<InsightsRow> rows;
    rows.reserve(records.size());
    for (const DictationRecord& record : records)
        rows.append(InsightsRow::of(record));
    return rows;
}

} // namespace InsightsRows

} // namespace tovik
