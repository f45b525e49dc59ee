#pragma once

#include <cstdint>
#include <vector>

namespace tovik::ChimeSynth {

// The instruments of the reveal chime.
enum class Voice : std::uint8_t { piano, mallet, harp, ep };

// One voice at `frequency` hertz: `n` mono samples at `sampleRate`, decaying sine
// partials (frequency-modulated for the electric piano) over a short noise thump that is
// the same in every call.
std::vector<float> voiceSamples(double frequency, Voice voice, int n, double sampleRate);

// Adds a sine of `frequency` hertz to `out`: a linear attack to `amplitude` over `attack`
// seconds, then an exponential decay with time constant `decay`, stopped after seven time
// constants. Nothing sounds at or above half the rate.
void addPartial(std::vector<float>& out, double frequency, double amplitude, double attack, double decay,
                double sampleRate);

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

// The chime: a 4.2-second stereo buffer of the note and its octave (set slightly right),
// its louder channel peaking at 0.32 and fading linearly to silence over the last 0.6 s.
Stereo render(int note, Voice voice, double sampleRate);

// A small room around the chime: `wet` of a reverberated copy mixed into each channel.
void roomReverb(Stereo& sound, double sampleRate, double wet);

} // namespace tovik::ChimeSynth
