#pragma once

#include <QDateTime>
#include <QString>

namespace tovik::PosterText {

// Roman numerals built greedily from X, IX, V, IV and I: 1 to 39 in standard form, 40
// and above repeat X, 0 and below give the empty text.
QString roman(long long n);
// Seconds as "45 s" or "4 min 12 s", rounded half away from zero; never hours.
QString duration(double seconds);
// "No", "One" ... "Ten", then plain digits.
QString spelled(long long n);
// A count in the locale's grouping (2,000) or in plain digits (2000).
QString grouped(long long n);
QString plain(long long n);
// A share as a whole percentage, halves away from zero: 0.125 gives "13".
QString percent(double share);
// One decimal with a point, whatever the locale: 4.0 gives "4.0".
QString oneDecimal(double value);
// "Mar 4" in the user's locale.
QString shortDay(const QDateTime& date);
// "Tuesday, Mar 3" in the user's locale.
QString weekdayDay(const QDateTime& date);
// "March", "Mar".
QString monthName(const QDateTime& date);
QString shortMonthName(const QDateTime& date);
// A saved time in hours or minutes ("1.5 h", "14 min" short; "1.5 hours", "1 minute" long).
QString timeSaved(double minutes, bool shortForm);
// Minutes saved by saying rather than typing words at 41 a minute; never negative.
double minutesSaved(long long words, double audioSeconds);

// "Tovik, " + title: the folder of a save of every room.
QString folderName(const QString& title);
// The folder name + ", Room " + the room's numeral (index counted from 0).
QString fileName(const QString& title, int index);

} // namespace tovik::PosterText
