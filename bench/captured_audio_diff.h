#pragma once

// What a recording through the microphone did to a take: the captured samples set against
// the file's. The capture is lined up with the file by cross-correlation (near its start
// and near its end, so that frames lost or gained on the way show as a drift), then
// compared: the gain, what is left after the file is taken out (as a signal-to-residue
// ratio), clipping, holes of digital silence, the level in each 1 kHz band, and how much
// of the file is missing at either end.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tovik::bench {

struct CaptureDiff {
    long lagStart = 0;       // samples of the capture before the file's first sample (negative: its start is missing)
    long lagEnd = 0;         // the same, measured near the file's end
    double correlation = 0;  // normalised, at lagStart
    double gainDB = 0;       // capture over file, least squares over the overlap
    double residueDB = 0;    // file energy over what is left after the scaled file is taken out
    double fileDB = 0;       // RMS of the file, dBFS
    double captureDB = 0;    // RMS of the capture over the overlap, dBFS
    long clipped = 0;        // capture samples at full scale
    long zeroRuns = 0;       // runs of 32+ exact zeros in the capture where the file has sound
    double missingStart = 0; // seconds of the file before the capture began
    double missingEnd = 0;   // seconds of the file after the capture ended
    double extraEnd = 0;     // seconds of capture after the file's end
    std::vector<double> bandDB; // capture minus file, per 1 kHz band from 0 to 8 kHz
};

namespace diff {

inline double energy(const std::vector<std::int16_t>& x, long from, long count)
{
    double sum = 0;
    for (long i = std::max(0L, from); i < std::min<long>(long(x.size()), from + count); ++i)
        sum += double(x[std::size_t(i)]) * double(x[std::size_t(i)]);
    return sum;
}

// The lag (capture index minus file index) in [low, high] that best lines up the file's
// stretch [from, from + count) with the capture: coarse on every fourth sample, then exact.
inline std::pair<long, double> bestLag(const std::vector<std::int16_t>& file, const std::vector<std::int16_t>& capture,
                                       long from, long count, long low, long high)
{
    auto score = [&](long lag, long step) {
        double dot = 0;
        double own = 0;
        for (long i = from; i < from + count; i += step) {
            const long j = i + lag;
            if (i < 0 || i >= long(file.size()) || j < 0 || j >= long(capture.size()))
                continue;
            dot += double(file[std::size_t(i)]) * double(capture[std::size_t(j)]);
            own += double(capture[std::size_t(j)]) * double(capture[std::size_t(j)]);
        }
        return own > 0 ? dot / std::sqrt(own) : 0.0;
    };
    long best = low;
    double bestScore = -1e300;
    for (long lag = low; lag <= high; lag += 4) {
        const double s = score(lag, 4);
        if (s > bestScore) {
            bestScore = s;
            best = lag;
        }
    }
    const long coarse = best;
    bestScore = -1e300;
    for (long lag = coarse - 6; lag <= coarse + 6; ++lag) {
        const double s = score(lag, 1);
        if (s > bestScore) {
            bestScore = s;
            best = lag;
        }
    }
    const double fileEnergy = energy(file, from, count);
    return {best, fileEnergy > 0 ? bestScore / std::sqrt(fileEnergy) : 0.0};
}

inline void fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2 * std::numbers::pi / double(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Mean power in each 1 kHz band (16 kHz audio), Hann-windowed 512-sample frames.
inline std::vector<double> bandPower(const std::vector<std::int16_t>& x, long from, long count)
{
    constexpr std::size_t size = 512;
    std::vector<double> bands(8, 1e-9);
    std::vector<std::complex<double>> frame(size);
    for (long at = std::max(0L, from); at + long(size) <= std::min<long>(long(x.size()), from + count); at += long(size) / 2) {
        for (std::size_t i = 0; i < size; ++i) {
            const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(size));
            frame[i] = double(x[std::size_t(at) + i]) * window;
        }
        fft(frame);
        for (std::size_t k = 1; k < size / 2; ++k)
            bands[std::min<std::size_t>(7, k * 16 / size)] += std::norm(frame[k]);
    }
    return bands;
}

} // namespace diff

inline CaptureDiff compareCapture(const std::vector<std::int16_t>& file, const std::vector<std::int16_t>& capture)
{
    CaptureDiff out;
    const long n = long(file.size());
    const long window = std::min(n, 16000L * 4);
    // The capture may start up to two seconds before the file, or cut up to half a second of it.
    const auto [lag, correlation] = diff::bestLag(file, capture, 0, window, -8000, 32000);
    out.lagStart = lag;
    out.correlation = correlation;
    out.lagEnd = n > 2 * window ? diff::bestLag(file, capture, n - window, window, lag - 4000, lag + 4000).first : lag;

    const long first = std::max(0L, -lag);
    const long last = std::min(n, long(capture.size()) - lag);
    out.missingStart = double(first) / 16000.0;
    out.missingEnd = double(std::max(0L, n - last)) / 16000.0;
    out.extraEnd = double(std::max(0L, long(capture.size()) - (n + lag))) / 16000.0;
    double dot = 0;
    double fileEnergy = 0;
    double captureEnergy = 0;
    long zeros = 0;
    for (long i = first; i < last; ++i) {
        const double f = file[std::size_t(i)];
        const double c = capture[std::size_t(i + lag)];
        dot += f * c;
        fileEnergy += f * f;
        captureEnergy += c * c;
        if (std::abs(c) >= 32766)
            ++out.clipped;
        if (c == 0 && f != 0) {
            if (++zeros == 32)
                ++out.zeroRuns;
        } else {
            zeros = 0;
        }
    }
    if (fileEnergy <= 0 || captureEnergy <= 0 || last <= first)
        return out;
    const double gain = dot / fileEnergy;
    double residue = 0;
    for (long i = first; i < last; ++i) {
        const double r = double(capture[std::size_t(i + lag)]) - gain * double(file[std::size_t(i)]);
        residue += r * r;
    }
    const double count = double(last - first);
    out.gainDB = 20 * std::log10(std::abs(gain));
    out.residueDB = 10 * std::log10(gain * gain * fileEnergy / std::max(residue, 1e-9));
    out.fileDB = 10 * std::log10(fileEnergy / count / (32768.0 * 32768.0));
    out.captureDB = 10 * std::log10(captureEnergy / count / (32768.0 * 32768.0));
    // The capture's bands, lined up with the file's.
    std::vector<std::int16_t> aligned(capture.begin() + (first + lag), capture.begin() + (last + lag));
    const auto captured = diff::bandPower(aligned, 0, long(aligned.size()));
    const auto original = diff::bandPower(file, first, last - first);
    for (std::size_t b = 0; b < captured.size(); ++b)
        out.bandDB.push_back(10 * std::log10(captured[b] / original[b]));
    return out;
}

} // namespace tovik::bench
