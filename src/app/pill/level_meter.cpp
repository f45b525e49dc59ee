#include "app/pill/level_meter.h"

namespace tovik {

void LevelMeter::reset()
{
    std::lock_guard lock(m_lock);
    m_levels.clear();
    m_onset.reset();
    m_room.restart();
}

void LevelMeter::push(float db, double at)
{
    std::lock_guard lock(m_lock);
    const auto pushed = m_room.push(db, at);
    m_levels.append(pushed.level);
    if (m_levels.size() > keep)
        m_levels.removeFirst();
    if (pushed.voice && !m_onset)
        m_onset = at;
}

float LevelMeter::roomFloor() const
{
    std::lock_guard lock(m_lock);
    return m_room.floor();
}

QList<float> LevelMeter::levels() const
{
    std::lock_guard lock(m_lock);
    return m_levels;
}

std::optional<double> LevelMeter::onset() const
{
    std::lock_guard lock(m_lock);
    return m_onset;
}

} // namespace tovik
