#include "core/insights/insights_snapshot.h"

#include <algorithm>

namespace tovik {

bool InsightsSnapshot::unlocks(qint64 words, qint64 days, qint64 threshold)
{
    return words >= threshold && days >= unlockDays;
}

double InsightsSnapshot::unlockFraction(qint64 words, qint64 days)
{
    const double wordShare = std::min(double(std::max<qint64>(words, 0)) / unlockWords, 1.0);
    const double dayShare = std::min(double(std::max<qint64>(days, 0)) / unlockDays, 1.0);
    return 0.85 * wordShare + 0.15 * dayShare;
}

double InsightsSnapshot::unlockFraction() const
{
    return unlockFraction(unlockProgress.words, unlockProgress.days);
}

bool InsightsSnapshot::operator==(const InsightsSnapshot& other) const
{
    return week == other.week && allTime == other.allTime && streak == other.streak && fixes == other.fixes
           && profile == other.profile && activity == other.activity && unlockProgress == other.unlockProgress;
}

} // namespace tovik
