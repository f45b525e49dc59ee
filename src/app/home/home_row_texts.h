#pragma once

#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QString>

namespace tovik::HomeRowTexts {

// The text that reached the application: the first of the inserted, cleaned and raw
// texts that is not blank, trimmed; empty when none is.
QString landed(const DictationRecord& record);
// A possibly multi-line text as one paragraph: blank lines dropped, a leading
// "Subject: " dropped, a full stop after every line that ends without punctuation
// but the last, the lines joined by spaces.
QString preview(const QString& text);
// The row's time label: the time alone on the day the list's heading names, else the
// short weekday.
QString when(const QDateTime& createdAt, bool sameDayAsLabel);
// The name a saved recording is offered under: "Tovik " and the date and time, with "/"
// and ":" made safe for file names, then the source's extension.
QString audioFileName(const QDateTime& createdAt, const QString& sourcePath);
// The heading of the list: "Today", "Yesterday" or the weekday of the newest dictation.
QString dayLabel(const std::optional<QDateTime>& newest, const QDateTime& now);
// Whether a raw transcript is worth showing: not blank.
bool hasOriginal(const DictationRecord& record);

} // namespace tovik::HomeRowTexts
