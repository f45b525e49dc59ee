#pragma once

#include <complex>
#include <span>
#include <vector>

namespace tovik::whisper {

// The discrete Fourier transform of a real sequence, X[k] = sum x[t]·e^(-2πi·kt/n) for
// k = 0..n/2, as a half-length complex transform of the even and odd samples (a
// self-sorting mixed-radix one of radices 4, 2 and 5 with the twiddles worked out once)
// and a last pass that separates the two. Sizes: n even with n/2 = 2^a·5^b (400 for the
// log-mel). Two sequences go through in the same instructions (a pair of lanes), which
// is what the log-mel's frames do. The plan is immutable: one instance serves every
// thread, each with its own Workspace. Double precision: the log-mel's quietest bins sit
// 80 dB below its loudest.
class RealFft {
public:
    // Throws std::invalid_argument for a size the plan cannot factor.
    explicit RealFft(int size);

    int size() const { return m_size; }
    // The bins of the one-sided spectrum: n/2 + 1.
    int bins() const { return m_half + 1; }

    // Two values worked on together.
    using Lanes = double __attribute__((vector_size(16)));
    // What one transform works in; reused across calls, one per thread.
    struct Workspace {
        std::vector<Lanes> re, im, swapRe, swapIm;
    };
    Workspace workspace() const;

    // input: size() samples; output: bins() values. Throws std::invalid_argument for
    // other sizes.
    void transform(std::span<const double> input, std::span<std::complex<double>> output, Workspace& work) const;
    // |X[k]|² for each bin, of one sequence or of two at once.
    void power(std::span<const double> input, std::span<double> output, Workspace& work) const;
    void power(std::span<const double> first, std::span<const double> second, std::span<double> firstOutput,
               std::span<double> secondOutput, Workspace& work) const;

private:
    // One radix-p pass that combines transforms of length `length` into length·p.
    struct Stage {
        int radix = 0;
        int length = 0;
        // For each k1 < length and q = 1..p-1: e^(-2πi·q·k1/(length·p)), at k1·(p-1) + q-1.
        std::vector<double> twiddleRe, twiddleIm;
    };

    // Leaves the half-length transforms of the packed inputs in work.re / work.im.
    void halfTransform(std::span<const double> first, std::span<const double> second, Workspace& work) const;
    template <class Emit>
    void separate(const Workspace& work, Emit&& emit) const;

    int m_size = 0;
    int m_half = 0;
    std::vector<Stage> m_stages;
    // e^(-2πi·k/n) for k = 0..n/2, for the pass that separates even and odd samples.
    std::vector<double> m_splitRe, m_splitIm;
};

} // namespace tovik::whisper
