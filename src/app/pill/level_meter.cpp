#include "app/pill/level_meter.h"

namespace tovik {

void LevelMeter::push(float db, double at)
{
    std::lock_guard lock(m_lock);
    const auto pushed = m_room.push(db, at);
    m_head = (m_head + 1) % length;
    m_history[size_t(m_head)] = pushed.level;
    if (pushed.voice && !m_onset)
        m_onset = at;
}

void LevelMeter::reset()
{
    std::lock_guard lock(m_lock);
    m_history.fill(0);
    m_room.restart();
    m_onset.reset();
}

float LevelMeter::level(int ago) const
{
    std::lock_guard lock(m_lock);
    const int i = m_head - ago;
    return m_history[size_t(((i % length) + length) % length)];
}

std::optional<double> LevelMeter::onset() const
{
    std::lock_guard lock(m_lock);
    return m_onset;
}

float LevelMeter::roomFloor() const
{
    std::lock_guard lock(m_lock);
    return m_room.floor();
}

} // namespace tovik
