#include "core/pipeline/float_ring.h"

#include "core/concurrency/clock.h"

namespace tovik {

FloatRing::FloatRing(int capacity)
    : m_buffer(std::size_t(capacity), 0.0f)
    , m_capacity(capacity)
{
}

void FloatRing::reset()
{
    std::lock_guard lock(m_lock);
    m_readIndex = 0;
    m_writeIndex = 0;
    m_count = 0;
    m_firstWriteUptime.reset();
}

void FloatRing::write(const float* data, int frames, int stride)
{
    std::lock_guard lock(m_lock);
    if (!m_firstWriteUptime)
        m_firstWriteUptime = Clock::current().uptime();
    for (int i = 0; i < frames; ++i) {
        m_buffer[std::size_t(m_writeIndex)] = data[std::size_t(i) * std::size_t(stride)];
        m_writeIndex = (m_writeIndex + 1) % m_capacity;
        if (m_count == m_capacity)
            m_readIndex = (m_readIndex + 1) % m_capacity;
        else
            ++m_count;
    }
}

std::vector<float> FloatRing::drain()
{
    std::lock_guard lock(m_lock);
    std::vector<float> out;
    if (m_count == 0)
        return out;
    out.reserve(std::size_t(m_count));
    for (int i = 0; i < m_count; ++i)
        out.push_back(m_buffer[std::size_t((m_readIndex + i) % m_capacity)]);
    m_readIndex = m_writeIndex;
    m_count = 0;
    return out;
}

int FloatRing::count() const
{
    std::lock_guard lock(m_lock);
    return m_count;
}

std::optional<double> FloatRing::firstWriteUptime() const
{
    std::lock_guard lock(m_lock);
    return m_firstWriteUptime;
}

} // namespace tovik
