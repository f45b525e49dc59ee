#include "core/pipeline/resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovik {

namespace {

constexpr int zeroCrossings = 20;
constexpr double rolloff = 0.92; // the pass band ends just below the output's Nyquist frequency
constexpr double kaiserBeta = 8.6;
constexpr int phaseCount = 256;

double sinc(double x)
{
    if (std::abs(x) < 1e-12)
        return 1;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double kaiser(double x) // x in -1...1
{
    if (std::abs(x) >= 1)
        return 0;
    return std::cyl_bessel_i(0.0, kaiserBeta * std::sqrt(1 - x * x)) / std::cyl_bessel_i(0.0, kaiserBeta);
}

} // namespace

Resampler::Resampler(double inRate, double outRate)
    : m_inRate(inRate)
    , m_outRate(outRate)
    , m_step(inRate / outRate)
    , m_phases(phaseCount)
{
    const double cutoff = rolloff * std::min(1.0, outRate / inRate);
    m_half = int(std::ceil(zeroCrossings / cutoff));
    const int width = 2 * m_half;
    m_table.assign(std::size_t(m_phases + 1) * std::size_t(width), 0.0f);
    for (int p = 0; p <= m_phases; ++p) {
        const double frac = double(p) / m_phases;
        double sum = 0;
        std::vector<double> row(static_cast<std::size_t>(width));
        for (int j = 0; j < width; ++j) {
            const double distance = double(j - m_half + 1) - frac;
            row[std::size_t(j)] = cutoff * sinc(cutoff * distance) * kaiser(distance / m_half);
            sum += row[std::size_t(j)];
        }
        for (int j = 0; j < width; ++j)
            m_table[std::size_t(p) * std::size_t(width) + std::size_t(j)] = float(row[std::size_t(j)] / sum);
    }
    reset();
}

void Resampler::reset()
{
    // Silence before the first sample, so the first output lines up with it.
    m_buffer.assign(std::size_t(m_half), 0.0f);
    m_position = m_half;
}

std::vector<float> Resampler::process(std::span<const float> input)
{
    m_buffer.insert(m_buffer.end(), input.begin(), input.end());
    std::vector<float> out;
    out.reserve(std::size_t(double(input.size()) / m_step) + 2);
    const int width = 2 * m_half;
    while (true) {
        const auto base = std::size_t(m_position);
        if (base + std::size_t(m_half) >= m_buffer.size())
            break;
        const double phasePos = (m_position - double(base)) * m_phases;
        const int phase = std::min(int(phasePos), m_phases - 1);
        const float mix = float(phasePos - phase);
        const float* x = m_buffer.data() + base + 1 - std::size_t(m_half);
        float a = 0;
        float b = 0;
        for (int j = 0; j < width; ++j) {
            a += x[j] * tap(phase, j);
            b += x[j] * tap(phase + 1, j);
        }
        out.push_back(a + (b - a) * mix);
        m_position += m_step;
    }
    // Keep what the next outputs still reach back to.
    const auto keepFrom = std::size_t(std::max(0.0, std::floor(m_position) - m_half + 1));
    const std::size_t drop = std::min(keepFrom, m_buffer.size());
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(drop));
    m_position -= double(drop);
    return out;
}

std::vector<float> Resampler::processAll(std::span<const float> input)
{
    reset();
    std::vector<float> out = process(input);
    const std::vector<float> tail(std::size_t(m_half), 0.0f);
    const std::vector<float> rest = process(tail);
    const auto wanted = std::size_t(std::llround(double(input.size()) / m_step));
    out.insert(out.end(), rest.begin(), rest.end());
    if (out.size() > wanted)
        out.resize(wanted);
    reset();
    return out;
}

} // namespace tovik
