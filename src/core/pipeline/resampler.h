#pragma once

#include <span>
#include <vector>

namespace tovik {

// A stateful band-limited sample-rate converter (Kaiser-windowed sinc, interpolated
// polyphase table), fed one chunk at a time. It holds back the few input samples its
// filter still needs, so consecutive chunks join without a seam; reset() forgets them.
class Resampler {
public:
    Resampler(double inRate, double outRate);

    // Converts the next chunk; the output may lag the input by the filter's half width.
    std::vector<float> process(std::span<const float> input);
    // Converts a whole recording at once, flushing the held-back tail.
    std::vector<float> processAll(std::span<const float> input);
    void reset();

    double inRate() const { return m_inRate; }
    double outRate() const { return m_outRate; }
    // Input samples the filter looks ahead.
    int halfWidth() const { return m_half; }

private:
    float tap(int phase, int j) const { return m_table[std::size_t(phase) * std::size_t(2 * m_half) + std::size_t(j)]; }

    double m_inRate;
    double m_outRate;
    double m_step; // input samples per output sample
    int m_half;
    int m_phases;
    std::vector<float> m_table;  // (m_phases + 1) rows of 2 × m_half taps
    std::vector<float> m_buffer; // pending input; m_buffer[0] lies m_position samples before the next output
    double m_position = 0;
};

} // namespace tovik
