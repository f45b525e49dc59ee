#include "app/reveal/chime_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tovik::ChimeSynth {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

struct Partial {
    double frequency;
    double amplitude;
    double attack;
    double decay;
};

// A sine and a decaying exponential stepped by rotation and multiplication instead of
// computed per sample (a chime is millions of samples); both are set exactly again at
// the start of each block, so rounding never builds up over the seconds.
constexpr std::size_t kExactEvery = 1024;

struct Rotor {
    double sinStep, cosStep, s = 0, c = 1;
    explicit Rotor(double radiansPerSample) : sinStep(std::sin(radiansPerSample)), cosStep(std::cos(radiansPerSample)) {}
    void setPhase(double radians)
    {
        s = std::sin(radians);
        c = std::cos(radians);
    }
    double next()
    {
        const double value = s;
        const double ns = s * cosStep + c * sinStep;
        c = c * cosStep - s * sinStep;
        s = ns;
        return value;
    }
};

std::vector<Partial> partials(double f, Voice voice)
{
    std::vector<Partial> list;
    switch (voice) {
    case Voice::piano:
        for (int k = 1; k <= 9; ++k)
            list.push_back({k * f * std::sqrt(1 + 0.00035 * k * k), k == 1 ? 1.0 : 0.75 / std::pow(k, 1.1), 0.002,
                            1.7 / (1 + 0.45 * (k - 1))});
        break;
    case Voice::harp:
        for (int k = 1; k <= 7; ++k)
            list.push_back({k * f, k == 1 ? 1.0 : 0.6 / std::pow(k, 1.35), 0.003, 2.1 / (1 + 0.6 * (k - 1))});
        break;
    case Voice::mallet:
        list = {{f, 1, 0.002, 0.9}, {2 * f, 0.22, 0.002, 0.4}, {3.93 * f, 0.3, 0.002, 0.16}, {9.2 * f, 0.1, 0.002, 0.05}};
        break;
    case Voice::ep:
        list = {{2 * f, 0.18, 0.002, 0.6}, {14.1 * f, 0.04, 0.002, 0.03}};
        break;
    }
    return list;
}

// The electric piano's body: a tone whose modulation index falls from 2.2 to 0.25.
void addElectricTone(std::vector<float>& out, double f, double sampleRate)
{
    const std::size_t end = std::min(out.size(), static_cast<std::size_t>(8 * sampleRate));
    const double w = kTwoPi * f / sampleRate;
    Rotor modulator(w);
    double phase = 0;
    for (std::size_t block = 0; block < end; block += kExactEvery) {
        const std::size_t blockEnd = std::min(end, block + kExactEvery);
        modulator.setPhase(w * double(block));
        for (std::size_t i = block; i < blockEnd; ++i) {
            const double t = double(i) / sampleRate;
            const double index = 0.25 + 1.95 * std::exp(-t / 0.35);
            phase += w * (1 + index * modulator.next());
            const double envelope = t < 0.004 ? t / 0.004 : std::exp(-(t - 0.004) / 1.6);
            out[i] += float(envelope * std::sin(phase));
        }
    }
}

// The strike's thump: low-passed noise from a fixed generator, so every chime has the same.
void addThump(std::vector<float>& out, double sampleRate)
{
    const std::size_t end = std::min(out.size(), static_cast<std::size_t>(0.06 * sampleRate));
    std::uint64_t state = 0x9E3779B9ULL;
    const double pole = std::exp(-kTwoPi * 1800 / sampleRate);
    double y = 0;
    for (std::size_t i = 0; i < end; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double noise = double((state >> 11) % 2000000) / 1000000.0 - 1;
        y = pole * y + (1 - pole) * noise;
        const double t = double(i) / sampleRate;
        const double envelope = t < 0.001 ? t / 0.001 : std::exp(-(t - 0.001) / 0.008);
        out[i] += float(y * 0.12 * envelope);
    }
}

double frequencyOf(int note)
{
    return 440 * std::pow(2.0, (note - 69) / 12.0);
}

float peak(const std::vector<float>& samples)
{
    float top = 0;
    for (const float s : samples)
        top = std::max(top, std::abs(s));
    return top;
}

} // namespace

void addPartial(std::vector<float>& out, double frequency, double amplitude, double attack, double decay,
                double sampleRate)
{
    if (frequency >= sampleRate / 2)
        return;
    const auto length = static_cast<std::size_t>(sampleRate * (7 * decay + attack));
    const std::size_t end = std::min(out.size(), length);
    const double w = kTwoPi * frequency / sampleRate;
    const double fall = std::exp(-1 / (sampleRate * decay));
    Rotor sine(w);
    for (std::size_t block = 0; block < end; block += kExactEvery) {
        const std::size_t blockEnd = std::min(end, block + kExactEvery);
        sine.setPhase(w * double(block));
        std::size_t i = block;
        for (; i < blockEnd && double(i) / sampleRate < attack; ++i)
            out[i] += float(amplitude * (double(i) / sampleRate) / attack * sine.next());
        if (i == blockEnd)
            continue;
        double envelope = amplitude * std::exp(-(double(i) / sampleRate - attack) / decay);
        for (; i < blockEnd; ++i) {
            out[i] += float(envelope * sine.next());
            envelope *= fall;
        }
    }
}

std::vector<float> voiceSamples(double frequency, Voice voice, int n, double sampleRate)
{
    std::vector<float> out(std::size_t(std::max(n, 0)), 0.0f);
    if (voice == Voice::ep)
        addElectricTone(out, frequency, sampleRate);
    for (const Partial& p : partials(frequency, voice))
        addPartial(out, p.frequency, p.amplitude, p.attack, p.decay, sampleRate);
    addThump(out, sampleRate);
    return out;
}

Stereo render(int note, Voice voice, double sampleRate)
{
    const int n = int(4.2 * sampleRate);
    Stereo sound{std::vector<float>(std::size_t(n), 0.0f), std::vector<float>(std::size_t(n), 0.0f)};
    const std::vector<float> fundamental = voiceSamples(frequencyOf(note), voice, n, sampleRate);
    const std::vector<float> octave = voiceSamples(frequencyOf(note + 12), voice, n, sampleRate);
    for (int i = 0; i < n; ++i) {
        sound.left[i] = 0.3f * fundamental[i] + 0.14025f * octave[i];
        sound.right[i] = 0.3f * fundamental[i] + 0.165f * octave[i];
    }
    const double gain = 0.32 / std::max({double(peak(sound.left)), double(peak(sound.right)), 0.0001});
    const int fade = int(0.6 * sampleRate);
    for (int i = 0; i < n; ++i) {
        const double fadeGain = i > n - fade ? double(n - i) / fade : 1.0;
        sound.left[i] = float(sound.left[i] * gain * fadeGain);
        sound.right[i] = float(sound.right[i] * gain * fadeGain);
    }
    return sound;
}

namespace {

// A Schroeder room: four damped feedback combs in parallel, then two all-passes. Delays
// are those of a small hall scaled to the rate; the right channel's are a little longer,
// so the two sides decorrelate.
std::vector<float> reverberate(const std::vector<float>& in, double sampleRate, int spread)
{
    constexpr std::array<int, 4> combDelays{1116, 1188, 1277, 1356};
    constexpr std::array<int, 2> allpassDelays{556, 441};
    constexpr double feedback = 0.78; // a medium room's decay
    constexpr double damping = 0.25;
    const double scale = sampleRate / 44100.0;
    std::vector<float> out(in.size(), 0.0f);
    for (const int delay : combDelays) {
        std::vector<float> line(std::size_t(std::max(1, int((delay + spread) * scale))), 0.0f);
        std::size_t at = 0;
        double filtered = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const float delayed = line[at];
            filtered = delayed * (1 - damping) + filtered * damping;
            line[at] = float(in[i] + filtered * feedback);
            at = (at + 1) % line.size();
            out[i] += delayed / float(combDelays.size());
        }
    }
    for (const int delay : allpassDelays) {
        std::vector<float> line(std::size_t(std::max(1, int((delay + spread) * scale))), 0.0f);
        std::size_t at = 0;
        for (float& sample : out) {
            const float delayed = line[at];
            const float input = sample;
            sample = delayed - 0.5f * input;
            line[at] = input + 0.5f * delayed;
            at = (at + 1) % line.size();
        }
    }
    return out;
}

} // namespace

void roomReverb(Stereo& sound, double sampleRate, double wet)
{
    const std::vector<float> left = reverberate(sound.left, sampleRate, 0);
    const std::vector<float> right = reverberate(sound.right, sampleRate, 23);
    for (std::size_t i = 0; i < sound.left.size(); ++i) {
        sound.left[i] = float((1 - wet) * sound.left[i] + wet * left[i]);
        sound.right[i] = float((1 - wet) * sound.right[i] + wet * right[i]);
    }
}

} // namespace tovik::ChimeSynth
