#pragma once

#include "core/insights/calendar.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tovik {

// The short texts the insights cards show: dates in the given calendar's zone and the
// user's locale, durations, counts and lists.
namespace Fmt {

QString day(const QDateTime& d, const Calendar& calendar); // "Tue, Mar 5"
// "today", "yesterday", else day().
QString relativeDay(const QDateTime& d, const QDateTime& now, const Calendar& calendar);
QString longDay(const QDateTime& d, const Calendar& calendar); // "March 5, 2025"
QString mediumDay(const QDateTime& d, const Calendar& calendar); // "Mar 5, 2025"
QString shortDay(const QDateTime& d, const Calendar& calendar); // "Mar 5"
QString monthName(const QDateTime& d, const Calendar& calendar); // "March"
QString shortMonth(const QDateTime& d, const Calendar& calendar); // "Mar"
// "Mar 5", "Mar 5 to 9", "Mar 28 to Apr 3".
QString span(const QDateTime& a, const QDateTime& b, const Calendar& calendar);
QString talk(double seconds); // "7 s", "2 min", "2 min 5 s"
QString k(qint64 n); // "3k" for whole thousands, else grouped
QString list(const QStringList& items); // "a, b and c"
QString grouped(qint64 n); // the locale's digit grouping
// One decimal, with every ".0" dropped: 2.0 gives "2", 2.46 gives "2.5".
QString shortNumber(double value);

} // namespace Fmt

// A word or phrase the user said, as the cards show it: single spaces, a lone "i" as "I".
QString spoken(const QString& s);
// spoken() with its first character upper-cased.
QString display(const QString& s);

} // namespace tovik
