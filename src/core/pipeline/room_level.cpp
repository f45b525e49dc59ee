#include "core/pipeline/room_level.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovik {

namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

float clampFloor(float value)
{
    return std::clamp(value, RoomLevel::lowestFloor, RoomLevel::highestFloor);
}

} // namespace

RoomLevel::RoomLevel(float floor)
    : m_floor(clampFloor(floor))
    , m_blockMin(infinity)
{
}

void RoomLevel::restart()
{
    const float floor = clampFloor(m_floor);
    *this = RoomLevel(floor);
    m_prior = floor;
}

RoomLevel::Push RoomLevel::push(float db, double at)
{
    const float x = std::isfinite(db) ? std::max(db, -120.0f) : -120.0f;

    const double dt = m_lastTime ? std::clamp(at - *m_lastTime, 0.0, 0.2) : 0.01;
    m_lastTime = at;

    if (!m_shortTerm)
        m_shortTerm = x;
    else
        *m_shortTerm += (x - *m_shortTerm) * float(std::min(dt / 0.03, 1.0));
    const float st = *m_shortTerm;

    if (!m_blockStart)
        m_blockStart = at;
    m_blockMin = std::min(m_blockMin, st);
    if (at - *m_blockStart >= block) {
        m_mins.append(m_blockMin);
        while (m_mins.size() > blocks)
            m_mins.removeFirst();
        m_blockMin = infinity;
        m_blockStart = at;
    }

    if (!m_firstTime)
        m_firstTime = at;

    float candidate = m_blockMin;
    for (float value : m_mins)
        candidate = std::min(candidate, value);
    if (m_prior && at - *m_firstTime < priorSpan)
        candidate = std::min(candidate, *m_prior);
    candidate = std::isfinite(candidate) ? clampFloor(candidate) : highestFloor;

    if (candidate < m_floor)
        m_floor = candidate;
    else
        m_floor = std::min(m_floor + riseRate * float(dt), candidate);

    const float lo = std::max(m_floor + gate, voiceLine);
    const float previousPeak = m_peak.value_or(st);
    m_peak = std::max(previousPeak - peakFall * float(dt), st);
    const float hi = std::max(std::max(m_floor + window, *m_peak), lo + 12.0f);

    const float target = std::clamp((st - lo) / (hi - lo), 0.0f, 1.0f);
    m_level += (m_level < target ? 0.55f : 0.18f) * (target - m_level);

    m_aboveRun = (st > voiceLine && st - m_floor >= onsetAbove) ? m_aboveRun + 1 : 0;
    m_loudRun = x > speechLine ? m_loudRun + 1 : 0;
    return {m_level, m_aboveRun > onsetChunks - 1 || m_loudRun > 2};
}

} // namespace tovik
