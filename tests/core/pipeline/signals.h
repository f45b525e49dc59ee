#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// Synthetic recordings for the detector and statistics tests, at 16 kHz.
namespace tovik::signals {

inline constexpr int rate = 16000;

inline std::size_t at(double seconds)
{
    return std::size_t(std::llround(seconds * rate));
}

inline std::vector<float> silence(double seconds)
{
    return std::vector<float>(at(seconds), 0.0f);
}

// A voiced tone: a fundamental with two softer harmonics, so the pitch tracker finds it.
inline void addTone(std::vector<float>& samples, double from, double to, double hz, float amplitude)
{
    for (std::size_t i = at(from); i < at(to) && i < samples.size(); ++i) {
        const double t = double(i) / rate;
        const double phase = 2 * std::numbers::pi * hz * t;
        samples[i] += amplitude * float(0.7 * std::sin(phase) + 0.2 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
    }
}

// Deterministic white noise of the given peak amplitude.
inline void addNoise(std::vector<float>& samples, double from, double to, float amplitude, std::uint32_t seed = 1)
{
    for (std::size_t i = at(from); i < at(to) && i < samples.size(); ++i) {
        seed = 1013904223u + seed * 1664525u;
        samples[i] += amplitude * (float(seed >> 8) / 16777216.0f * 2 - 1);
    }
}

// A constant level: DC of the amplitude whose RMS is `db` dBFS.
inline void addLevel(std::vector<float>& samples, double from, double to, float db)
{
    const float value = std::pow(10.0f, db / 20.0f);
    for (std::size_t i = at(from); i < at(to) && i < samples.size(); ++i)
        samples[i] += value;
}

} // namespace tovik::signals
