#include "core/insights/streak.h"

#include <algorithm>
#include <vector>

namespace tovik {
namespace {

// Dictated days as Julian day numbers, sorted, with a bitmap for constant-time lookups.
class DaySet {
public:
    explicit DaySet(std::vector<int> days) : sorted_(std::move(days))
    {
        std::sort(sorted_.begin(), sorted_.end());
        sorted_.erase(std::unique(sorted_.begin(), sorted_.end()), sorted_.end());
        if (!sorted_.empty()) {
            first_ = sorted_.front();
            present_.assign(size_t(sorted_.back() - first_ + 1), false);
            for (const int day : sorted_)
                present_[size_t(day - first_)] = true;
        }
    }

    bool contains(int day) const
    {
        const long long index = (long long)day - first_;
        return index >= 0 && index < (long long)present_.size() && present_[size_t(index)];
    }
    const std::vector<int>& sorted() const { return sorted_; }
    // The latest day strictly before `day`.
    std::optional<int> before(int day) const
    {
        const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), day);
        if (it == sorted_.begin())
            return std::nullopt;
        return *(it - 1);
    }

private:
    std::vector<int> sorted_;
    std::vector<bool> present_;
    int first_ = 0;
};

struct Walk {
    std::vector<int> dictated; // walking order: the start day first
    std::vector<int> freezes;
    std::optional<int> first() const
    {
        return dictated.empty() ? std::nullopt : std::optional<int>(dictated.back());
    }
};

constexpr int freezeSpacingDays = 7;
constexpr int runsSearched = 400;

Walk walk(int start, const DaySet& days)
{
    Walk result;
    std::optional<int> lastFreeze;
    for (int day = start;; --day) {
        if (days.contains(day)) {
            result.dictated.push_back(day);
            continue;
        }
        const bool single = days.contains(day - 1);
        const bool spaced = !lastFreeze || *lastFreeze - day >= freezeSpacingDays;
        if (!single || !spaced || result.dictated.empty())
            return result;
        result.freezes.push_back(day);
        lastFreeze = day;
    }
}

int anchor(const DaySet& days, int today)
{
    return days.contains(today) ? today : today - 1;
}

} // namespace

InsightsStreak InsightsEngine::streak(const QList<DictationRecord>& records, const QDateTime& now,
                                      const Calendar& calendar)
{
    std::vector<int> numbers;
    numbers.reserve(size_t(records.size()));
    for (const DictationRecord& record : records)
        numbers.push_back(calendar.dayNumber(record.createdAt));
    return streak(std::move(numbers), now, calendar);
}

InsightsStreak InsightsEngine::streak(std::vector<int> dayNumbers, const QDateTime& now, const Calendar& calendar)
{
    const DaySet days(std::move(dayNumbers));
    const int today = calendar.dayNumber(now);
    const int from = anchor(days, today);

    InsightsStreak result;
    const Walk current = walk(from, days);
    result.current = int(current.dictated.size());
    if (result.current >= 1) {
        result.runStart = calendar.startOfDayNumber(*current.first());
        result.runEnd = calendar.startOfDayNumber(from);
    }

    // A walk from a day whose next day was dictated is one shorter than the walk from that
    // next day, so only the last days of runs can end the longest one: one walk per run
    // keeps this linear in days.
    result.longest = result.current;
    std::optional<int> longestEnd;
    std::optional<int> longestFirst;
    for (const int day : days.sorted()) {
        if (days.contains(day + 1))
            continue;
        const Walk run = walk(day, days);
        const int count = int(run.dictated.size());
        if (count >= result.longest) {
            result.longest = count;
            longestEnd = day;
            longestFirst = run.first();
        }
    }
    // The anchor of a non-empty current run is a dictated day, so some walk above is at
    // least as long as the current run.
    if (result.longest >= 1 && longestEnd) {
        result.longestEnd = calendar.startOfDayNumber(*longestEnd);
        result.longestStart = calendar.startOfDayNumber(*longestFirst);
    }

    for (int day = today - 6; day <= today; ++day) {
        using Day = InsightsStreak::Day;
        if (days.contains(day))
            result.week.append(Day::dictated);
        else if (std::find(current.freezes.begin(), current.freezes.end(), day) != current.freezes.end())
            result.week.append(Day::freeze);
        else if (day == today)
            result.week.append(Day::today);
        else
            result.week.append(Day::missed);
    }
    return result;
}

InsightsRuns InsightsEngine::runs(const QSet<QDateTime>& days, const QDateTime& now, const Calendar& calendar,
                                  const QDateTime& back)
{
    std::vector<int> numbers;
    numbers.reserve(size_t(days.size()));
    for (const QDateTime& day : days)
        numbers.push_back(calendar.dayNumber(day));
    const DaySet set(std::move(numbers));
    const int from = anchor(set, calendar.dayNumber(now));

    InsightsRuns result;
    const Walk current = walk(from, set);
    for (const int day : current.dictated)
        result.run.insert(calendar.startOfDayNumber(day));
    for (const int day : current.freezes)
        result.passes.insert(calendar.startOfDayNumber(day));

    int cursor = current.first().value_or(from);
    for (int searched = 0; searched < runsSearched; ++searched) {
        const std::optional<int> previous = set.before(cursor);
        if (!previous || calendar.startOfDayNumber(*previous) < back)
            break;
        const Walk earlier = walk(*previous, set);
        for (const int day : earlier.freezes)
            result.passes.insert(calendar.startOfDayNumber(day));
        cursor = *earlier.first();
    }
    return result;
}

} // namespace tovik
