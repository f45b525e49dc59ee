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
    // A frame of digital silence (the sound server or the device not delivering yet, a
    // muted input) is no room's quiet: taken as the floor, the room's own noise after it
    // would count as speech.
    if (m_energy > 0)
        m_quietest = std::min(level, m_quietest.value_or(level));
    m_energy = 0;
    m_inFrame = 0;
}

} // namespace tovik
