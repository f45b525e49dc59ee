#pragma once

#include "core/insights/calendar.h"
#include "core/store/dictation_record.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace tovik::test {

// A wall-clock time in the named zone.
inline QDateTime local(const char* zone, int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone(QByteArray(zone)));
}

// A counted dictation of the given words and seconds.
inline DictationRecord dictation(const QDateTime& at, const QString& inserted = QStringLiteral("hello there"),
                                 double seconds = 3.0)
{
    DictationRecord record(at, seconds, true);
    record.insertedText = inserted;
    return record;
}

} // namespace tovik::test
