#include "core/insights/calendar_days.h"

#include "core/insights/record_digest.h"
#include "core/insights/word_rules.h"

#include <QHash>
#include <QMap>
#include <array>
#include <limits>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

struct TalkEdge {
    QString label;
    double below; // seconds
};

const std::array<TalkEdge, 6>& talkEdges()
{
    static const std::array<TalkEdge, 6> table{{{u"under 5 s"_s, 5},
                                                {u"5 to 15 s"_s, 15},
                                                {u"15 to 30 s"_s, 30},
                                                {u"30 s to 1 min"_s, 60},
                                                {u"1 to 2 min"_s, 120},
                                                {u"over 2 min"_s, std::numeric_limits<double>::infinity()}}};
    return table;
}

using InsightsEngine::Digests;
using InsightsEngine::RecordDigest;

DayFact factOf(const QDateTime& date, const Digests& records)
{
    DayFact fact;
    fact.date = date;
    fact.dictations = records.size();
    // A sorted map gives the first name in string order on equal totals.
    QMap<QString, qint64> perApp;
    for (const RecordDigest* d : records) {
        const int words = d->words;
        fact.words += words;
        perApp[d->row->appName.value_or(u"Unknown app"_s)] += words;
    }
    fact.apps = perApp.size();
    for (auto it = perApp.cbegin(); it != perApp.cend(); ++it)
        if (!fact.topApp || it.value() > perApp.value(*fact.topApp))
            fact.topApp = it.key();
    return fact;
}

} // namespace

QList<std::optional<DayFact>> InsightsEngine::calendarDays(const QList<DictationRecord>& records, int weeks,
                                                           const QDateTime& now, const Calendar& calendar)
{
    const HistoryDigest digest(records, calendar);
    return calendarDays(everyOf(digest), weeks, now, calendar);
}

QList<std::optional<DayFact>> InsightsEngine::calendarDays(const Digests& records, int weeks, const QDateTime& now,
                                                           const Calendar& calendar)
{
    if (weeks <= 0)
        return {};
    const int today = calendar.dayNumber(now);
    const int weekday = calendar.fields(now).weekday;
    const int first = today - ((weeks - 1) * 7 + (weekday - 1));

    QHash<int, Digests> byDay;
    for (const RecordDigest* d : records) {
        const int day = d->day;
        if (day >= first && day <= today)
            byDay[day].append(d);
    }
    QList<std::optional<DayFact>> result;
    result.reserve(weeks * 7);
    for (int day = first; day < first + weeks * 7; ++day) {
        if (day > today)
            result.append(std::nullopt);
        else
            result.append(factOf(calendar.startOfDayNumber(day), byDay.value(day)));
    }
    return result;
}

QList<qint64> InsightsEngine::dailyWords(const QList<DictationRecord>& records, const QDateTime& start,
                                         const QDateTime& now, const Calendar& calendar)
{
    const HistoryDigest digest(records, calendar);
    return dailyWords(everyOf(digest), start, now, calendar);
}

QList<qint64> InsightsEngine::dailyWords(const Digests& records, const QDateTime& start, const QDateTime& now,
                                         const Calendar& calendar)
{
    const int first = calendar.dayNumber(start);
    const int count = calendar.dayNumber(now) - first + 1;
    if (count < 1)
        return {};
    QList<qint64> totals(count, 0);
    for (const RecordDigest* d : records) {
        const int k = d->day - first;
        if (k >= 0 && k < count)
            totals[k] += d->words;
    }
    return totals;
}

QList<InsightsCount> InsightsEngine::talkLengths(const QList<DictationRecord>& records)
{
    const HistoryDigest digest(records);
    return talkLengths(everyOf(digest));
}

QList<InsightsCount> InsightsEngine::talkLengths(const Digests& records)
{
    std::array<qint64, 6> counts{};
    for (const RecordDigest* d : records) {
        const InsightsRow& record = *d->row;
        if (!(record.audioDuration > 0))
            continue;
        size_t band = 0;
        while (band + 1 < talkEdges().size() && !(record.audioDuration < talkEdges()[band].below))
            ++band;
        ++counts[band];
    }
    QList<InsightsCount> result;
    for (size_t i = 0; i < counts.size(); ++i)
        result.append({talkEdges()[i].label, counts[i]});
    return result;
}

} // namespace tovik
