#include "core/insights/profile_schedule.h"

#include <algorithm>
#include <limits>

namespace tovik::ProfileSchedule {
namespace {

constexpr qint64 largest = std::numeric_limits<qint64>::max();

qint64 clampWords(qint64 words)
{
    return std::max<qint64>(words, 0);
}

qint64 steps(qint64 count)
{
    return count > largest / step ? largest : count * step;
}

} // namespace

qint64 edition(qint64 words)
{
    const qint64 w = clampWords(words);
    if (w >= step)
        return w / step + 3;
    qint64 reached = 0;
    for (const qint64 opens : opening)
        if (w >= opens)
            ++reached;
    return reached;
}

qint64 threshold(qint64 n)
{
    if (n < 1)
        return 0;
    if (n <= qint64(opening.size()))
        return opening[size_t(n - 1)];
    return steps(n - 3);
}

std::optional<qint64> lastThreshold(qint64 words)
{
    const qint64 e = edition(words);
    return e < 1 ? std::nullopt : std::optional<qint64>(threshold(e));
}

qint64 nextThreshold(qint64 words)
{
    const qint64 w = clampWords(words);
    if (w >= step)
        return steps(w / step + 1);
    return threshold(edition(w) + 1);
}

qint64 previous(qint64 words)
{
    return threshold(edition(words) - 1);
}

QList<qint64> thresholds(qint64 through)
{
    QList<qint64> result;
    const qint64 last = edition(through) + 1;
    for (qint64 n = 1; n <= last; ++n)
        result.append(threshold(n));
    return result;
}

qint64 wordsToGo(qint64 words)
{
    return nextThreshold(words) - clampWords(words);
}

double progress(qint64 words)
{
    const qint64 w = clampWords(words);
    const qint64 e = edition(w);
    const double low = double(threshold(e));
    const double high = double(threshold(e + 1));
    return std::clamp((double(w) - low) / (high - low), 0.0, 1.0);
}

std::optional<qint64> baselineSeen(std::optional<qint64> stored, bool revealed, qint64 words)
{
    if (stored || !revealed)
        return std::nullopt;
    return std::max<qint64>(1, edition(words));
}

std::optional<qint64> crossed(qint64 from, qint64 to)
{
    if (!(from < to))
        return std::nullopt;
    const std::optional<qint64> t = lastThreshold(to);
    return t && from < *t ? t : std::nullopt;
}

} // namespace tovik::ProfileSchedule
