#include "core/insights/range_bars.h"

#include "core/insights/word_rules.h"

#include <QHash>
#include <QLocale>

namespace tovik::InsightsEngine {
namespace {

using namespace Qt::StringLiterals;

struct Tally {
    qint64 words = 0;
    double seconds = 0;
};

QString hourLabel(int hour)
{
    if (hour % 6 != 0)
        return {};
    if (hour == 0)
        return u"12a"_s;
    if (hour == 12)
        return u"12p"_s;
    return hour < 12 ? QString::number(hour) + u'a' : QString::number(hour - 12) + u'p';
}

// Names in the user's language; the day and month themselves come from the calendar.
QString narrowWeekday(int weekday)
{
    return QLocale::system().standaloneDayName(weekday == 1 ? 7 : weekday - 1, QLocale::NarrowFormat);
}

QString narrowMonth(int month)
{
    return QLocale::system().standaloneMonthName(month, QLocale::NarrowFormat);
}

QList<InsightsBar> hours(const Digests& records, const QDateTime& now, const Calendar& calendar)
{
    const int today = calendar.dayNumber(now);
    QList<Tally> tally(24);
    for (const RecordDigest* d : records) {
        if (d->day != today)
            continue;
        Tally& t = tally[d->fields.hour];
        t.words += d->words;
        t.seconds += d->row->audioDuration;
    }
    const int nowHour = calendar.fields(now).hour;
    QList<InsightsBar> result;
    for (int h = 0; h < 24; ++h)
        result.append({hourLabel(h), tally[h].words, h == nowHour, tally[h].seconds});
    return result;
}

QList<InsightsBar> days(const Digests& records, InsightsRange range, const QDateTime& now, const Calendar& calendar)
{
    QHash<int, Tally> perDay;
    for (const RecordDigest* d : records) {
        Tally& t = perDay[d->day];
        t.words += d->words;
        t.seconds += d->row->audioDuration;
    }
    const Calendar::Fields f = calendar.fields(now);
    const int today = calendar.dayNumber(now);
    int count = 7;
    int shift = 0;
    if (range == InsightsRange::month) {
        count = calendar.daysInMonth(f.year, f.month);
        shift = count - 1 - (f.day - 1);
    }
    QList<InsightsBar> result;
    for (int i = count - 1; i >= 0; --i) {
        const int k = i - shift;
        const int day = today - k;
        const Tally t = perDay.value(day);
        QString label;
        if (range == InsightsRange::week) {
            label = narrowWeekday(calendar.fields(calendar.startOfDayNumber(day)).weekday);
        } else {
            const int n = f.day - k;
            if ((n - 1) % 7 == 0)
                label = QString::number(n);
        }
        result.append({label, t.words, k == 0, t.seconds});
    }
    return result;
}

QList<InsightsBar> months(const Digests& records, const QDateTime& now, const Calendar& calendar)
{
    const Calendar::Fields f = calendar.fields(now);
    QList<Tally> tally(12);
    for (const RecordDigest* d : records) {
        const Calendar::Fields& r = d->fields;
        // Records from another year have no bar; the caller passes this year's only.
        if (r.year != f.year)
            continue;
        tally[r.month - 1].words += d->words;
        tally[r.month - 1].seconds += d->row->audioDuration;
    }
    QList<InsightsBar> result;
    for (int m = 1; m <= 12; ++m)
        result.append({narrowMonth(m), tally[m - 1].words, m == f.month, tally[m - 1].seconds});
    return result;
}

} // namespace

QList<InsightsBar> bars(const QList<DictationRecord>& records, InsightsRange range, const QDateTime& now,
                        const Calendar& calendar)
{
    const HistoryDigest digest(records, calendar);
    return bars(everyOf(digest), range, now, calendar);
}

QList<InsightsBar> bars(const Digests& records, InsightsRange range, const QDateTime& now, const Calendar& calendar)
{
    switch (range) {
    case InsightsRange::day:
        return hours(records, now, calendar);
    case InsightsRange::week:
    case InsightsRange::month:
        return days(records, range, now, calendar);
    case InsightsRange::year:
        return months(records, now, calendar);
    }
    return {};
}

} // namespace tovik::InsightsEngine
