#pragma once

#include "core/insights/calendar_days.h"
#include "core/insights/deep_statistics.h"
#include "core/insights/insights_range.h"
#include "core/insights/map_spots.h"
#include "core/insights/period.h"
#include "core/insights/streak.h"
#include "core/insights/talker_profile.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace tovik {

// What cleanup fixed in a stretch of dictations.
struct InsightsFixes {
    qint64 fillers = 0;
    qint64 corrections = 0;
    qint64 dictionaryNames = 0;
    qint64 numbers = 0;
    bool operator==(const InsightsFixes&) const = default;
};

// One quoted dictation: its text, the app it went to, when, and its length in seconds.
struct InsightsExample {
    QString text;
    std::optional<QString> app;
    QDateTime date;
    double seconds = 0;
    bool operator==(const InsightsExample&) const = default;
};

struct InsightsPeak {
    QString when; // "Weekday mornings", "Weekend late nights", ...
    std::optional<QString> app;
    bool operator==(const InsightsPeak&) const = default;
};

struct InsightsCorrection {
    QString heard;
    QString wrote;
    qint64 count = 0;
    bool operator==(const InsightsCorrection&) const = default;
};

struct InsightsLongest {
    double seconds = 0;
    std::optional<QString> app;
    bool operator==(const InsightsLongest&) const = default;
};

// A phrase or word and how often it was said.
using InsightsPhrase = std::pair<QString, qint64>;

// Every statistic of the dictation history in one value, recomputed at each reload and
// held in memory only. The empty value stands before the first computation.
struct InsightsSnapshot {
    using Period = InsightsPeriod;
    using Streak = InsightsStreak;
    using Fixes = InsightsFixes;
    using Example = InsightsExample;
    using Profile = InsightsProfile;
    using Deep = InsightsDeep;
    using Bar = InsightsBar;
    using Count = InsightsCount;
    using AppRow = InsightsAppRow;
    using SetRight = InsightsSetRight;

    struct RangeStats {
        Period period;
        Fixes fixes;
        QList<std::pair<QString, double>> appShares;
        std::optional<InsightsPhrase> catchphrase;
        std::optional<InsightsPeak> peak;
        std::optional<InsightsPhrase> mostUsedWord;
        std::optional<InsightsCorrection> mostCorrected;
        QList<Bar> bars;
        Deep deep;
    };

    struct UnlockProgress {
        qint64 words = 0;
        qint64 days = 0;
        bool operator==(const UnlockProgress&) const = default;
    };

    // The talker profile needs this many counted words on this many distinct days.
    static constexpr int unlockWords = 2000;
    static constexpr int unlockDays = 3;
    static bool unlocks(qint64 words, qint64 days, qint64 unlockWords);
    // Progress shown before the profile unlocks: 85 % words, 15 % days; always against
    // 2,000 words and 3 days, whatever threshold the computation was given.
    static double unlockFraction(qint64 words, qint64 days);
    double unlockFraction() const;

    QHash<InsightsRange, RangeStats> ranges;
    Period week;
    Period allTime;
    std::optional<int> typistPercentile;
    Streak streak;
    Fixes fixes;
    QList<std::pair<QString, double>> appShares;
    QList<std::optional<qint64>> activity;
    std::optional<double> averageSeconds;
    std::optional<InsightsLongest> longest;
    std::optional<InsightsPhrase> phraseOfTheWeek;
    std::optional<InsightsPhrase> catchphrase;
    std::optional<InsightsPeak> peak;
    std::optional<InsightsPhrase> mostUsedWord;
    std::optional<InsightsCorrection> mostCorrected;
    std::optional<Profile> profile;
    std::optional<QDateTime> firstDictation;
    std::optional<Example> lengthExample;
    std::optional<Example> softenerExample;
    QList<std::optional<int>> paceWeeks;
    UnlockProgress unlockProgress;
    QList<std::optional<DayFact>> calendarDays;
    QList<MapSpot> spots;
    std::optional<QDateTime> profileReadyAt;
    qint64 vocabularySize = 0;

    // Only the figures the Home page reacts to take part: the week, all time, the streak,
    // the fixes, the profile, the activity grid and the unlock progress.
    bool operator==(const InsightsSnapshot& other) const;
};

inline size_t qHash(InsightsRange range, size_t seed = 0) noexcept
{
    return ::qHash(int(range), seed);
}

} // namespace tovik
