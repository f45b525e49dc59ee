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
    QList<DictationRecord> records;
    qint64 words = 0;
    QSet<int> days;

    void add(const DictationRecord& record, qint64 recordWords, int day)
    {
        records.append(record);
        words += recordWords;
        days.insert(day);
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
QList<DictationRecord> fromOn(const QList<DictationRecord>& ordered, const QDateTime& start)
{
    const auto first = std::lower_bound(ordered.cbegin(), ordered.cend(), start,
                                        [](const DictationRecord& r, const QDateTime& at) { return r.createdAt < at; });
    return QList<DictationRecord>(first, ordered.cend());
}

void foldMonth(HomeFacts& facts, const QList<DictationRecord>& all, const QList<qint64>& words,
               const QList<int>& days, qint64 unlock, const QDateTime& now, const Calendar& calendar)
{
    const QDateTime m0 = calendar.startOfMonth(now);
    const QDateTime m1 = calendar.addMonths(m0, -1);
    const QDateTime m2 = calendar.addMonths(m1, -1);
    Group last;
    Group before;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QDateTime& at = all[i].createdAt;
        if (at >= m1 && at < m0)
            last.add(all[i], words[i], days[i]);
        else if (at >= m2 && at < m1)
            before.add(all[i], words[i], days[i]);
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
    fold.recap = recap(m1, all, std::nullopt, now, calendar);
    if (before.words >= 1)
        fold.previousWords = before.words;
    std::tie(fold.headline, fold.say) = monthHeadline(fold);
    facts.month = std::move(fold);
}

} // namespace

HomeFacts homeFacts(const QList<DictationRecord>& records, const InsightsSnapshot& snapshot,
                    std::optional<qint64> unlockWords, const QDateTime& now, const Calendar& calendar)
{
    HomeFacts facts;
    const QList<DictationRecord> all = counted(records);
    QList<qint64> words;
    QList<int> days;
    words.reserve(all.size());
    days.reserve(all.size());
    DailyWords daily;
    for (const DictationRecord& record : all) {
        words.append(wordCount(record.insertedText));
        days.append(calendar.dayNumber(record.createdAt));
        daily[days.last()] += words.last();
    }
    const int today = calendar.dayNumber(now);

    facts.year = calendar.fields(now).year;
    facts.yearStart = calendar.date(facts.year);
    const int yearStart = calendar.dayNumber(facts.yearStart);
    const int daysInYear = calendar.daysInYear(facts.year);
    facts.yearDays.reserve(daysInYear > 0 ? daysInYear : 365);
    for (int day = yearStart; day < yearStart + (daysInYear > 0 ? daysInYear : 365); ++day)
        facts.yearDays.append(day > today ? std::nullopt : std::optional(daily.value(day)));

    for (const DictationRecord& record : all)
        if (!facts.firstDate || record.createdAt < *facts.firstDate)
            facts.firstDate = record.createdAt;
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

    QList<DictationRecord> ordered = all;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const DictationRecord& a, const DictationRecord& b) { return a.createdAt < b.createdAt; });

    const QDateTime weekStart = calendar.startOfDayNumber(today - 6);
    for (const DictationRecord& record : all)
        if (record.createdAt >= weekStart)
            facts.feed.append(record);
    std::stable_sort(facts.feed.begin(), facts.feed.end(),
                     [](const DictationRecord& a, const DictationRecord& b) { return a.createdAt > b.createdAt; });
    if (facts.feed.size() > feedCap)
        facts.feed.resize(feedCap);
    facts.olderCount = all.size() - facts.feed.size();

    for (const InsightsRange range : InsightsRanges::allCases())
        facts.prints.insert(range, strokes(fromOn(ordered, start(range, now, calendar)), std::nullopt));

    if (!snapshot.profile)
        return facts;
    facts.profile = profileFacts(all, calendar);
    if (facts.profile)
        std::tie(facts.profileReadyAt, facts.update) = profileUpdate(all, *facts.profile, calendar);
    foldMonth(facts, all, words, days, unlockWords.value_or(defaultUnlockWords), now, calendar);
    return facts;
}

} // namespace InsightsEngine

} // namespace tovik
