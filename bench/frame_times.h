#pragma once

#include <QImage>
#include <QRegion>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

#include "thread_cpu.h"
#include "ui/render/damage.h"
#include "ui/view/draw_profile.h"

namespace tovik::bench {

// Each frame's least time over the rounds of an animation played again and again: on a shared
// machine one round's single worst frame says more of the neighbours than of the frame.
class LeastFrameTimes {
public:
    // The frame at `index` of its round, `t` seconds into the animation, took `ms`.
    void note(std::size_t index, double t, double ms)
    {
        if (m_least.size() <= index)
            m_least.resize(index + 1, {t, ms});
        m_least[index].second = std::min(m_least[index].second, ms);
    }
    // The busiest frame's least time and where it lies.
    std::pair<double, double> busiest() const
    {
        std::pair<double, double> most{0, 0};
        for (const auto& [t, ms] : m_least)
            if (ms > most.first)
                most = {ms, t};
        return most;
    }
    double mean() const
    {
        double sum = 0;
        for (const auto& frame : m_least)
            sum += frame.second;
        return m_least.empty() ? 0 : sum / double(m_least.size());
    }
    int over(double ms) const
    {
        return int(std::count_if(m_least.begin(), m_least.end(), [ms](const auto& frame) { return frame.second > ms; }));
    }
    // Each frame's time into the animation and its least time.
    const std::vector<std::pair<double, double>>& frames() const { return m_least; }

private:
    std::vector<std::pair<double, double>> m_least;
};

// Repaints a frame's changed region as the frame does, listing the nodes' own times in it,
// then each of its rectangles on its own with its thread time.
inline void probeRepaint(QImage& surface, const QRegion& changed, const ui::Placed& placed, ui::Runtime& runtime, double scale)
{
    const auto timed = [&](const QRegion& region) {
        const double begun = threadCpuMs();
        ui::damage::repaint(surface, region, placed, scale, runtime, Qt::transparent);
        return threadCpuMs() - begun;
    };
    ui::draw_profile::start();
    const double whole = timed(changed);
    const ui::draw_profile::Tally tally = ui::draw_profile::stop();
    std::fprintf(stderr, "region of %d rectangles: %.2f ms\n", int(changed.rectCount()), whole);
    double all = 0, small = 0;
    int smalls = 0;
    for (const auto& [node, ms] : tally) {
        all += ms;
        if (ms >= 0.02) {
            std::fprintf(stderr, "    %-60s %.3f ms\n", node.c_str(), ms);
        } else {
            small += ms;
            ++smalls;
        }
    }
    std::fprintf(stderr, "  nodes %.2f ms, of which %d under 0.02 ms: %.2f ms\n", all, smalls, small);
    for (const QRect& r : changed)
        std::fprintf(stderr, "  rect %d,%d %dx%d: %.2f ms\n", r.x(), r.y(), r.width(), r.height(), timed(QRegion(r)));
}

} // namespace tovik::bench
