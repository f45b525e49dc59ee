#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace tovik {

// The hand-over between the audio thread and the capture queue: a fixed ring of float
// samples under one short lock. Writing never allocates; when the ring is full the
// oldest samples are overwritten.
class FloatRing {
public:
    static constexpr int defaultCapacity = 240000; // five seconds at 48 kHz

    explicit FloatRing(int capacity = defaultCapacity);

    void reset();
    // Appends `frames` samples read at 0, stride, 2 × stride, ... from `data`.
    void write(const float* data, int frames, int stride);
    // Everything in the ring, oldest first; the ring is empty afterwards.
    std::vector<float> drain();

    int capacity() const { return m_capacity; }
    int count() const;
    // Uptime of the first sample written since the last reset.
    std::optional<double> firstWriteUptime() const;

private:
    std::vector<float> m_buffer;
    int m_capacity;
    int m_readIndex = 0;
    int m_writeIndex = 0;
    int m_count = 0;
    std::optional<double> m_firstWriteUptime;
    mutable std::mutex m_lock;
};

} // namespace tovik
