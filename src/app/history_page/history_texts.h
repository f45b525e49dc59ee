#pragma once

#include "app/history_page/history_listing.h"
#include "core/store/command_record.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

// The History page's texts, worked out from its data alone.
namespace tovik::HistoryTexts {

// "1 dictation", "1,234 dictations" and the like: "1 " and the singular for one, else the
// number grouped by the locale, a space and the plural.
QString counted(qint64 n, const QString& singular, const QString& plural, const QLocale& locale = QLocale());

// The count line: the dictations, then " · " and the commands when asked and there are any.
QString count(const HistoryVisible& items, bool commands, const QLocale& locale = QLocale());
// The same line for entries counted already.
QString count(qint64 dictations, qint64 commands, bool withCommands, const QLocale& locale = QLocale());

// The sentence shown for an empty list: the search first, then the filters, then the
// first-use hint naming the trigger key.
QString empty(const QString& query, bool hasItems, const QString& triggerKeyName);

// The where line of a detail: the app (when known), the date as weekday, month and day,
// and the short time, joined with " · ".
QString whereLine(const std::optional<QString>& appName, const QDateTime& createdAt, const QLocale& locale = QLocale());

// Spoken length in words: "1 second", "13 seconds", "1 minute 15 seconds".
QString length(double seconds);
// Minutes and seconds: "1:15".
QString clock(double seconds);
// The words of a text split at whitespace: "1 word", "1,204 words".
QString words(const QString& text, const QLocale& locale = QLocale());
// The facts line of a dictation: length, words, pace and pauses.
QString facts(const DictationRecord& record, const QLocale& locale = QLocale());

// The name a saved recording is proposed under: "Tovik 2026-12-15T153412.wav" (UTC).
QString savedAudioName(const QDateTime& createdAt);

// Whether the History shows developer details: an OpenAI key is set, or the
// "developerMode" setting is on.
bool developerDetails();

} // namespace tovik::HistoryTexts

// What a Command Mode run's detail says of it.
namespace tovik::CommandTexts {

// The run wrote something: no error, not "unchanged", and a result that is not blank.
bool finished(const CommandRecord& record);
QString writtenText(const CommandRecord& record);
QString outcome(const CommandRecord& record);
QString whatHappened(const CommandRecord& record);
// What the result block says: the written text, or why there is none.
QString notFinishedText(const CommandRecord& record);
// The where line: the app and "weekday, month day · time".
QString whereLine(const CommandRecord& record, const QLocale& locale = QLocale());
// The model, the total time in ms, the selection source and the error, as present.
QString developerLine(const CommandRecord& record);

} // namespace tovik::CommandTexts
