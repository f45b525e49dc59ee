#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tovik {

// The hand-over between the audio thread and the capture queue: a fixed ring of float
// samples under one short lock. Writing never allocates; when the ring is full the
// oldest samples are overwritten. Between takes the owner releases the buffer (a second
// of 48 kHz audio is close to a megabyte an idle program has no use for); the next
// reset, off the audio thread, takes a fresh one.
class FloatRing {
public:
    static constexpr int defaultCapacity = 240000; // five seconds at 48 kHz

    // The buffer is taken at once but left uninitialised: its pages cost nothing until written.
    explicit FloatRing(int capacity = defaultCapacity);

    // Empties the ring, taking a new buffer when it was released.
    void reset();
    // Frees the buffer until the next reset; samples written meanwhile are dropped.
    void release();
    bool holdsBuffer() const;
    // Appends `frames` samples read at 0, stride, 2 × stride, ... from `data`.
    void write(const float* data, int frames, int stride);
    // Everything in the ring, oldest first; the ring is empty afterwards.
    std::vector<float> drain();

    int capacity() const { return m_capacity; }
    int count() const;
    // Uptime of the first sample written since the last reset.
    std::optional<double> firstWriteUptime() const;

private:
    std::unique_ptr<float[]> m_buffer; // none while released
    int m_capacity;
    int m_readIndex = 0;
    int m_writeIndex = 0;
    int m_count = 0;
    std::optional<double> m_firstWriteUptime;
    mutable std::mutex m_lock;
};

} // namespace tovik
