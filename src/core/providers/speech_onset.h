#pragma once

#include "core/audio/pcm.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tovik {

// Finds where speech starts in a take as it arrives, so that the quiet before it (the
// user holding the key and drawing breath) is not decoded: pocketsphinx's own voice
// detection takes a long quiet start for speech, and the words after it suffer. A frame
// counts as speech when it is louder than a fixed floor or well above the quietest frame
// so far that was not mostly digital silence. When nothing counts within `giveUpSamples`,
// the take is decoded from its start, so that quiet speech is never dropped.
class SpeechOnset {
public:
    static constexpr std::size_t frameSamples = 320; // 20 ms at 16 kHz
    static constexpr float absoluteDB = -52;
    static constexpr float aboveQuietestDB = 15;
    static constexpr std::size_t giveUpSamples = 3 * PCM::sampleRate;

    // The sample (from the start of the take) where speech starts, once known.
    std::optional<std::size_t> feed(std::span<const std::int16_t> samples);
    const std::optional<std::size_t>& onset() const { return m_onset; }

private:
    void closeFrame();

    std::size_t m_seen = 0;
    double m_energy = 0; // of the frame being filled
    std::size_t m_zeros = 0; // samples of the frame being filled that are exactly 0
    std::size_t m_inFrame = 0;
    std::optional<float> m_quietest;
    std::optional<std::size_t> m_onset;
};

} // namespace tovik
