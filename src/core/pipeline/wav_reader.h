#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

namespace tovik {

// Reads RIFF/WAVE files of integer PCM (8, 16, 24 or 32 bits) or IEEE float (32 or 64
// bits), plain or extensible, into float samples in -1...1.
struct WavAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved

    // The samples of every channel averaged into one.
    std::vector<float> mono() const;

    static std::optional<WavAudio> parse(const QByteArray& bytes);
};

} // namespace tovik
