#include "core/insights/month_recap.h"

#include "core/insights/deep_computation.h"
#include "core/insights/profile_schedule.h"
#include "core/insights/word_rules.h"

#include <QLocale>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace tovik {

using namespace Qt::StringLiterals;

QString WordsSpan::title() const
{
    return u"The "_s + QLocale::system().toString(to);
}

QString WordsSpan::range() const
{
    if (from == 0)
        return u"your first "_s + QLocale::system().toString(to);
    return QLocale::system().toString(from) + u" to "_s + QLocale::system().toString(to);
}

MonthRecap::Farewell MonthRecap::farewell(const QDateTime& now, const Calendar& calendar) const
{
    if (!complete)
        return {Farewell::Kind::stillGoing, std::nullopt};
    const QDateTime next = calendar.addMonths(month, 1);
    const Calendar::Fields a = calendar.fields(next);
    const Calendar::Fields b = calendar.fields(now);
    if (a.year == b.year && a.month == b.month)
        return {Farewell::Kind::seeYouIn, next};
    return {Farewell::Kind::thatWas, std::nullopt};
}

namespace InsightsEngine {
namespace {

qint64 longestRunOf(QList<int> days)
{
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    qint64 longest = 0, run = 0;
    for (qsizetype i = 0; i < days.size(); ++i) {
        run = i > 0 && days[i] - days[i - 1] == 1 ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    return longest;
}

void fillBooks(MonthRecap& recap, qint64 before, qint64 total)
{
    for (const Milestone& book : Milestones::shelf())
        if (before < book.words && total >= book.words)
            recap.booksPassed.append(book);
    recap.nextBook = Milestones::next(total);
    recap.nextBookProgress = Milestones::progress(total);
}

MonthRecap monthRecap(const QDateTime& month, const HistoryDigest& history, const QList<BadgeState>& states,
                      const QDateTime& now, const Calendar& calendar)
{
    const QDateTime start = calendar.startOfMonth(month);
    const QDateTime end = calendar.addMonths(start, 1);
    const QDateTime previousStart = calendar.addMonths(start, -1);
    const qint64 startMs = start.toMSecsSinceEpoch(), endMs = end.toMSecsSinceEpoch();
    const qint64 previousMs = previousStart.toMSecsSinceEpoch();
    MonthRecap recap(start);
    recap.complete = now >= end;

    Digests inMonth;
    QList<int> days;
    bool hasEarlier = false;
    qint64 before = 0, previous = 0;
    for (const RecordDigest* d : history.counted()) {
        if (d->msecs < startMs) {
            hasEarlier = true;
            before += d->words;
            if (d->msecs >= previousMs)
                previous += d->words;
        } else if (d->msecs < endMs) {
            inMonth.append(d);
            days.append(d->day);
        }
    }
    recap.period = period(inMonth);
    recap.firstMonth = !hasEarlier;
    recap.deep = deep(history, inMonth, start, hasEarlier, history.firstSeen(), calendar);
    recap.activeDays = QSet<int>(days.cbegin(), days.cend()).size();
    recap.longestRun = longestRunOf(days);
    fillBooks(recap, before, before + recap.period.words);
    if (previous > 0)
        recap.change = double(recap.period.words - previous) / double(previous);
    for (const BadgeState& state : states)
        if (state.earnedAt && *state.earnedAt >= start && *state.earnedAt < end)
            recap.badges.append(state.badge);
    return recap;
}

// The seal rows of the counted records made before the end, in the order given.
QList<SealRow> sealRowsBefore(const HistoryDigest& history, qint64 endMs)
{
    const QList<SealRow>& all = history.sealRows();
    QList<SealRow> result;
    qsizetype at = 0;
    for (const RecordDigest* d : history.counted()) {
        if (d->msecs < endMs)
            result.append(all[at]);
        ++at;
    }
    return result;
}

} // namespace

MonthRecap recap(const QDateTime& month, const QList<DictationRecord>& records,
                 const std::optional<QList<BadgeState>>& badges, const QDateTime& now, const Calendar& calendar)
{
    const HistoryDigest history(records, calendar);
    return recap(month, history, badges, now, calendar);
}

MonthRecap recap(const QDateTime& month, const HistoryDigest& history, const std::optional<QList<BadgeState>>& badges,
                 const QDateTime& now, const Calendar& calendar)
{
    QList<BadgeState> states;
    if (badges) {
        states = *badges;
    } else {
        const QDateTime end = calendar.addMonths(calendar.startOfMonth(month), 1);
        states = Badges::evaluateRows(sealRowsBefore(history, end.toMSecsSinceEpoch()), std::min(end, now), calendar);
    }
    return monthRecap(month, history, states, now, calendar);
}

QList<MonthRecap> recaps(const QList<DictationRecord>& records, const std::optional<QList<BadgeState>>& badges,
                         const QDateTime& now, const Calendar& calendar)
{
    const HistoryDigest history(records, calendar);
    return recaps(history, badges, now, calendar);
}

QList<MonthRecap> recaps(const HistoryDigest& history, const std::optional<QList<BadgeState>>& badges,
                         const QDateTime& now, const Calendar& calendar)
{
    const QList<BadgeState> states = badges ? *badges : Badges::evaluateRows(history.sealRows(), now, calendar);

    // One pass puts each record into its month; each month then sees its own records and
    // the running totals instead of the whole history.
    QMap<int, Digests> byMonth; // year * 12 + month - 1
    for (const RecordDigest* d : history.counted())
        byMonth[d->fields.year * 12 + d->fields.month - 1].append(d);

    QList<MonthRecap> result;
    qint64 before = 0;
    qint64 previousWords = 0;
    std::optional<QDateTime> previousMonth;
    for (auto it = byMonth.cbegin(); it != byMonth.cend(); ++it) {
        const QDateTime start = calendar.date(it.key() / 12, it.key() % 12 + 1);
        const QDateTime end = calendar.addMonths(start, 1);
        MonthRecap recap(start);
        recap.complete = now >= end;
        const Digests& inMonth = it.value();
        QList<int> days;
        days.reserve(inMonth.size());
        for (const RecordDigest* d : inMonth)
            days.append(d->day);
        recap.period = period(inMonth);
        const bool hasEarlier = it != byMonth.cbegin();
        recap.firstMonth = !hasEarlier;
        recap.deep = deep(history, inMonth, start, hasEarlier, history.firstSeen(), calendar);
        recap.activeDays = QSet<int>(days.cbegin(), days.cend()).size();
        recap.longestRun = longestRunOf(days);
        fillBooks(recap, before, before + recap.period.words);
        if (previousMonth && *previousMonth == calendar.addMonths(start, -1) && previousWords > 0)
            recap.change = double(recap.period.words - previousWords) / double(previousWords);
        for (const BadgeState& state : states)
            if (state.earnedAt && *state.earnedAt >= start && *state.earnedAt < end)
                recap.badges.append(state.badge);
        before += recap.period.words;
        previousWords = recap.period.words;
        previousMonth = start;
        result.prepend(recap);
    }
    return result;
}

std::optional<MonthRecap> recap(qint64 threshold, const QList<DictationRecord>& records,
                                const std::optional<QList<BadgeState>>& badges, const QDateTime& now,
                                const Calendar& calendar)
{
    const QList<DictationRecord> sorted = countedOldestFirst(records);
    const qint64 edition = ProfileSchedule::edition(threshold);
    const qint64 from = edition >= 2 ? ProfileSchedule::threshold(edition - 1) : 0;

    qint64 running = 0;
    std::optional<qsizetype> first, last;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        if (!first && running >= from)
            first = i;
        running += wordCount(sorted[i].insertedText);
        if (running >= threshold) {
            last = i;
            break;
        }
    }
    if (!last || !first)
        return std::nullopt;

    const QList<DictationRecord> stretch = sorted.mid(*first, *last - *first + 1);
    const QDateTime startDate = stretch.first().createdAt;
    const QDateTime endDate = stretch.last().createdAt;
    MonthRecap recap(startDate);
    recap.complete = true;
    recap.span = WordsSpan{from, threshold, startDate, endDate};
    recap.period = period(stretch);
    const bool hasEarlier = *first > 0;
    recap.firstMonth = !hasEarlier;
    recap.deep = deep(stretch, startDate, hasEarlier, firstSeen(sorted), calendar);
    recap.dictationsSoFar = *last + 1;

    QMap<int, qint64> perDay;
    for (const DictationRecord& record : stretch)
        perDay[calendar.dayNumber(record.createdAt)] += wordCount(record.insertedText);
    const int firstDay = calendar.dayNumber(startDate);
    const int days = std::max(0, calendar.dayNumber(endDate) - firstDay) + 1;
    for (int i = 0; i < days; ++i)
        recap.dayWords.append(perDay.value(firstDay + i));
    recap.activeDays = perDay.size();
    recap.longestRun = longestRunOf(perDay.keys());

    qint64 before = 0;
    for (qsizetype i = 0; i < *first; ++i)
        before += wordCount(sorted[i].insertedText);
    fillBooks(recap, before, before + recap.period.words);

    const QList<BadgeState> states =
        badges ? *badges : Badges::evaluate(sorted.mid(0, *last + 1), std::min(endDate, now), calendar);
    for (const BadgeState& state : states)
        if (state.earnedAt && *state.earnedAt >= startDate && *state.earnedAt <= endDate)
            recap.badges.append(state.badge);
    return recap;
}

QList<qint64> exhibitions(qint64 words)
{
    QList<qint64> thresholds;
    for (qint64 edition = ProfileSchedule::edition(std::max<qint64>(words, 0)); edition >= 1; --edition)
        thresholds.append(ProfileSchedule::threshold(edition));
    return thresholds;
}

QList<QDateTime> months(const QList<DictationRecord>& records, const Calendar& calendar)
{
    const HistoryDigest history(records, calendar);
    return months(history, calendar);
}

QList<QDateTime> months(const HistoryDigest& history, const Calendar& calendar)
{
    QSet<int> keys; // year * 12 + month - 1
    for (const RecordDigest* d : history.counted())
        keys.insert(d->fields.year * 12 + d->fields.month - 1);
    QList<int> sorted(keys.cbegin(), keys.cend());
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    QList<QDateTime> list;
    for (const int key : std::as_const(sorted))
        list.append(calendar.date(key / 12, key % 12 + 1));
    return list;
}

QString monthName(const QDateTime& month, const QDateTime& now, const Calendar& calendar)
{
    const Calendar::Fields f = calendar.fields(month);
    const QString name = QLocale::system().standaloneMonthName(f.month, QLocale::LongFormat);
    if (f.year == calendar.fields(now).year)
        return name;
    return name + u' ' + QString::number(f.year);
}

} // namespace InsightsEngine

} // namespace tovik
