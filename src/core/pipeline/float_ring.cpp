#include "core/pipeline/float_ring.h"

#include "core/concurrency/clock.h"

namespace tovik {

FloatRing::FloatRing(int capacity)
    : m_buffer(new float[std::size_t(capacity)])
    , m_capacity(capacity)
{
}

void FloatRing::reset()
{
    // Taken outside the lock: the audio thread never waits for an allocation.
    std::unique_ptr<float[]> fresh;
    if (!holdsBuffer())
        fresh.reset(new float[std::size_t(m_capacity)]);
    std::lock_guard lock(m_lock);
    if (!m_buffer)
        m_buffer = std::move(fresh);
    m_readIndex = 0;
    m_writeIndex = 0;
    m_count = 0;
    m_firstWriteUptime.reset();
}

void FloatRing::release()
{
    std::unique_ptr<float[]> freed; // given back after the lock
    std::lock_guard lock(m_lock);
    freed = std::move(m_buffer);
    m_readIndex = 0;
    m_writeIndex = 0;
    m_count = 0;
}

bool FloatRing::holdsBuffer() const
{
    std::lock_guard lock(m_lock);
    return m_buffer != nullptr;
}

void FloatRing::write(const float* data, int frames, int stride)
{
    std::lock_guard lock(m_lock);
    if (!m_buffer)
        return;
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
