#include "app/gallery/gallery_walk.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tovik::GalleryWalk {

namespace {

constexpr std::array<double, 9> kStarts{0.0, 1.9, 3.6, 5.2, 6.8, 8.4, 10.0, 11.7, 14.6};
constexpr double kBackToCover = 2.0;
constexpr double kLinger = 4.0;

double start(int i)
{
    if (i < int(kStarts.size()))
        return kStarts[size_t(std::max(i, 0))];
    // Past nine rooms the last gap goes on.
    return kStarts.back() + (i - int(kStarts.size()) + 1) * (kStarts[8] - kStarts[7]);
}

double progress(double since)
{
    return std::clamp(since / kTransition, 0.0, 1.0);
}

} // namespace

QList<std::pair<int, double>> schedule(int rooms)
{
    QList<std::pair<int, double>> walk;
    for (int i = 0; i < rooms; ++i)
        walk.append({i, start(i)});
    walk.append({0, lastStart(rooms) + kBackToCover});
    return walk;
}

double lastStart(int rooms)
{
    return start(std::max(rooms, 1) - 1);
}

Now now(const Inputs& in, double clock)
{
    if (in.still)
        return {std::min(in.still->index, std::max(in.rooms, 1) - 1), std::nullopt, 1, in.still->since, 1};
    if (in.step) {
        const double since = std::max(0.0, clock - in.step->at);
        return {in.step->cur, in.step->prev, progress(since), since, in.step->dir};
    }
    if (in.reduceMotion)
        return {0, std::nullopt, 1, 10, 1};
    const double t = std::max(0.0, clock - in.opened);
    const QList<std::pair<int, double>> walk = schedule(in.rooms);
    qsizetype j = walk.size() - 1;
    for (qsizetype i = 0; i + 1 < walk.size(); ++i) {
        if (walk[i + 1].second > t) {
            j = i;
            break;
        }
    }
    Now frame;
    frame.cur = walk[j].first;
    frame.since = t - walk[j].second;
    if (j > 0) {
        frame.prev = walk[j - 1].first;
        frame.k = progress(frame.since);
    }
    return frame;
}

bool walking(const Inputs& in, double clock)
{
    if (in.still || in.reduceMotion)
        return false;
    if (in.step)
        return clock - in.step->at < kLinger;
    return clock - in.opened < lastStart(in.rooms) + kLinger;
}

std::optional<Step> go(int rooms, int target, int current, double clock)
{
    const int t = std::clamp(target, 0, std::max(rooms, 1) - 1);
    if (t == current)
        return std::nullopt;
    return Step{t, current, current < t ? 1.0 : -1.0, clock};
}

Slide slide(const Now& frame)
{
    Slide s;
    if (!frame.prev || frame.k >= 1)
        return s;
    const double k = frame.k;
    const double u = std::clamp(k / 0.38, 0.0, 1.0);
    s.outOpacity = 1 - u * u * (3 - 2 * u);
    s.outOffset = frame.dir * -14 * (1 - std::pow(1 - k, 3));
    const double v = std::clamp((k - 0.3) / 0.7, 0.0, 1.0);
    s.inOpacity = 1 - std::pow(1 - v, 3);
    s.inOffset = frame.dir * 28 * std::pow(1 - k, 3);
    return s;
}

} // namespace tovik::GalleryWalk
