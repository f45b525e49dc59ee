#include "core/providers/speech_onset.h"

#include <algorithm>
#include <cmath>

namespace tovik {

std::optional<std::size_t> SpeechOnset::feed(std::span<const std::int16_t> samples)
{
    for (const std::int16_t sample : samples) {
        if (m_onset)
            break;
        const double value = double(sample) / 32768.0;
        m_energy += value * value;
        m_zeros += sample == 0 ? 1 : 0;
        ++m_seen;
        if (++m_inFrame == frameSamples)
            closeFrame();
        if (!m_onset && m_seen >= giveUpSamples)
            m_onset = 0;
    }
    return m_onset;
}

void SpeechOnset::closeFrame()
{
    const float level = float(10 * std::log10(std::max(m_energy / double(frameSamples), 1e-10)));
    const bool loud = level > absoluteDB || (m_quietest && level > *m_quietest + aboveQuietestDB);
    if (loud)
        m_onset = m_seen - frameSamples;
    // Digital silence (the sound server or the device not delivering yet, a muted input),
    // even in part of a frame, is no room's quiet: taken as the floor, the room's own noise
    // after it would count as speech. A room, even a very quiet one, is seldom exactly 0.
    if (m_zeros * 2 < frameSamples)
        m_quietest = std::min(level, m_quietest.value_or(level));
    m_energy = 0;
    m_zeros = 0;
    m_inFrame = 0;
}

} // namespace tovik
