#include "core/insights/home_facts.h"

#include "core/insights/streak.h"
#include "core/insights/word_rules.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace tovik {

namespace {

constexpr qsizetype feedCap = 300;
constexpr qint64 levelBaseWithoutHistory = 600;
constexpr int usualDaysBack = 30;
constexpr int usualDaysNeeded = 3;
constexpr qint64 defaultUnlockWords = 2000;
constexpr qsizetype monthDaysNeeded = 3;

} // namespace

std::array<qint64, 3> HomeFacts::levels() const
{
    const qint64 base = usual ? *usual : best ? best->words / 2 : levelBaseWithoutHistory;
    const auto level = [base](double factor) { return std::max<qint64>(1, qint64(std::trunc(double(base) * factor))); };
    return {level(0.46), level(0.92), level(1.3)};
}

QDateTime HomeFacts::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

namespace InsightsEngine {
namespace {

using DailyWords = QHash<int, qint64>; // day number -> words

struct Group {
    Digests records;
    qint64 words = 0;
    QSet<int> days;

    void add(const RecordDigest* record)
    {
        records.append(record);
        words += record->words;
        days.insert(record->day);
    }
    bool enough(qint64 unlock) const { return words >= unlock && days.size() >= monthDaysNeeded; }
};

std::optional<qint64> usualDay(const DailyWords& daily, int today)
{
    QList<qint64> values;
    for (int day = today - 1; day >= today - usualDaysBack; --day)
        if (const qint64 words = daily.value(day); words > 0)
            values.append(words);
    if (values.size() < usualDaysNeeded)
        return std::nullopt;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::optional<HomeFacts::Day> bestDay(const DailyWords& daily, const Calendar& calendar)
{
    std::optional<std::pair<int, qint64>> best;
    for (auto it = daily.cbegin(); it != daily.cend(); ++it)
        if (!best || it.value() > best->second || (it.value() == best->second && it.key() < best->first))
            best = {it.key(), it.value()};
    if (!best || best->second <= 0)
        return std::nullopt;
    return HomeFacts::Day{calendar.startOfDayNumber(best->first), best->second};
}

// The records from `start` on of records sorted oldest first.
Digests fromOn(const Digests& ordered, const QDateTime& start)
{
    const qint64 at = start.toMSecsSinceEpoch();
    const auto first = std::lower_bound(ordered.cbegin(), ordered.cend(), at,
                                        [](const RecordDigest* r, qint64 ms) { return r->msecs < ms; });
    return Digests(first, ordered.cend());
}

// `ordered` are the records with text, oldest first.
void foldMonth(HomeFacts& facts, const HistoryDigest& history, const Digests& ordered, qint64 unlock,
               const QDateTime& now, const Calendar& calendar)
{
    const QDateTime m0 = calendar.startOfMonth(now);
    const QDateTime m1 = calendar.addMonths(m0, -1);
    const QDateTime m2 = calendar.addMonths(m1, -1);
    const qint64 t0 = m0.toMSecsSinceEpoch(), t1 = m1.toMSecsSinceEpoch(), t2 = m2.toMSecsSinceEpoch();
    Group last;
    Group before;
    for (const RecordDigest* d : ordered) {
        if (d->msecs >= t1 && d->msecs < t0)
            last.add(d);
        else if (d->msecs >= t2 && d->msecs < t1)
            before.add(d);
    }
    if (!last.enough(unlock))
        return;
    const std::optional<ProfileFacts> thisMonth = profileFacts(last.records, calendar);
    if (!thisMonth)
        return;
    MonthFold fold;
    fold.month = m1;
    fold.thisMonth = *thisMonth;
    if (before.enough(unlock))
        fold.last = profileFacts(before.records, calendar);
    fold.recap = recap(m1, history, std::nullopt, now, calendar);
    if (before.words >= 1)
        fold.previousWords = before.words;
    std::tie(fold.headline, fold.say) = monthHeadline(fold);
    facts.month = std::move(fold);
}

} // namespace

HomeFacts homeFacts(const QList<DictationRecord>& records, const InsightsSnapshot& snapshot,
                    std::optional<qint64> unlockWords, const QDateTime& now, const Calendar& calendar)
{
    const HistoryDigest history(records, calendar);
    return homeFacts(history, snapshot, unlockWords, now, calendar);
}

HomeFacts homeFacts(const HistoryDigest& history, const InsightsSnapshot& snapshot, std::optional<qint64> unlockWords,
                    const QDateTime& now, const Calendar& calendar)
{
    HomeFacts facts;
    // The records with text in time order: equal times keep the given order, so every
    // result below is the one the given order gives.
    const Digests& ordered = history.countedOldestFirst();
    DailyWords daily;
    for (const RecordDigest* d : ordered)
        daily[d->day] += d->words;
    const int today = calendar.dayNumber(now);

    facts.year = calendar.fields(now).year;
    facts.yearStart = calendar.date(facts.year);
    const int yearStart = calendar.dayNumber(facts.yearStart);
    const int daysInYear = calendar.daysInYear(facts.year);
    facts.yearDays.reserve(daysInYear > 0 ? daysInYear : 365);
    for (int day = yearStart; day < yearStart + (daysInYear > 0 ? daysInYear : 365); ++day)
        facts.yearDays.append(day > today ? std::nullopt : std::optional(daily.value(day)));

    if (!ordered.isEmpty())
        facts.firstDate = ordered.first()->row->createdAt;
    if (facts.firstDate)
        facts.firstDay = calendar.startOfDay(*facts.firstDate);
    facts.today = daily.value(today);
    facts.activeDays = daily.size();
    facts.usual = usualDay(daily, today);
    facts.best = bestDay(daily, calendar);
    for (int day = today - 6; day <= today; ++day)
        facts.week.append({calendar.startOfDayNumber(day), daily.value(day)});

    facts.passUsed = snapshot.streak.week.contains(InsightsStreak::Day::freeze);
    facts.streak = snapshot.streak.current;
    facts.longest = snapshot.streak.longest;
    QSet<QDateTime> dayStarts;
    dayStarts.reserve(daily.size());
    for (auto it = daily.cbegin(); it != daily.cend(); ++it)
        dayStarts.insert(calendar.startOfDayNumber(it.key()));
    const InsightsRuns runs = InsightsEngine::runs(dayStarts, now, calendar, facts.yearStart);
    facts.runDays = runs.run;
    facts.passDays = runs.passes;

    facts.allTimeWords = snapshot.allTime.words;
    if (const QList<Milestone> passed = Milestones::passed(facts.allTimeWords); !passed.isEmpty())
        facts.passedBook = passed.last();
    facts.nextBook = Milestones::next(facts.allTimeWords);
    facts.minutesSavedAll = snapshot.allTime.minutesSaved();
    facts.minutesSavedWeek = snapshot.week.minutesSaved();
    facts.wpm = snapshot.week.wpm ? snapshot.week.wpm : snapshot.allTime.wpm;


    const QDateTime weekStart = calendar.startOfDayNumber(today - 6);
    // Newest first, equal times in their given order.
    Digests week = fromOn(ordered, weekStart);
    std::stable_sort(week.begin(), week.end(),
                     [](const RecordDigest* a, const RecordDigest* b) { return a->msecs > b->msecs; });
    for (qsizetype i = 0; i < std::min<qsizetype>(week.size(), feedCap); ++i)
        facts.feed.append(week[i]->row->record());
    facts.olderCount = ordered.size() - facts.feed.size();

    for (const InsightsRange range : InsightsRanges::allCases())
        facts.prints.insert(range, strokes(fromOn(ordered, start(range, now, calendar)), std::nullopt));

    if (!snapshot.profile)
        return facts;
    facts.profile = profileFacts(ordered, calendar);
    if (facts.profile)
        std::tie(facts.profileReadyAt, facts.update) = profileUpdate(ordered, *facts.profile, calendar);
    foldMonth(facts, history, ordered, unlockWords.value_or(defaultUnlockWords), now, calendar);
    return facts;
}

} // namespace InsightsEngine

} // namespace tovik
