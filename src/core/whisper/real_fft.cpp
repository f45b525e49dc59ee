#include "core/whisper/real_fft.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace tovik::whisper {

namespace {

// The radices in the order the passes run: fours first (fewest multiplications), a two
// when the power of two is odd, then fives.
std::vector<int> fftRadices(int length)
{
    std::vector<int> radices;
    int rest = length;
    while (rest % 4 == 0) {
        radices.push_back(4);
        rest /= 4;
    }
    if (rest % 2 == 0) {
        radices.push_back(2);
        rest /= 2;
    }
    while (rest % 5 == 0) {
        radices.push_back(5);
        rest /= 5;
    }
    if (rest != 1)
        throw std::invalid_argument("RealFft: the half size must be a product of 2s and 5s");
    return radices;
}

// One pass: for each k1 < l and class c < r, the p inputs (twiddled) at
// in[k1·r·p + q·r + c] give the outputs out[(k1 + l·k2)·r + c]. Each butterfly is the
// p-point DFT with w = e^(-2πi/p).
using Lanes = RealFft::Lanes;

struct FftPass {
    const Lanes* inRe;
    const Lanes* inIm;
    Lanes* outRe;
    Lanes* outIm;
    int l, r;
    const double* twRe;
    const double* twIm;

    template <int p, class Butterfly>
    void run() const
    {
        for (int k1 = 0; k1 < l; ++k1) {
            const double* wr = twRe + k1 * (p - 1);
            const double* wi = twIm + k1 * (p - 1);
            const int from = k1 * r * p;
            for (int c = 0; c < r; ++c) {
                Lanes ar[p], ai[p];
                ar[0] = inRe[from + c];
                ai[0] = inIm[from + c];
                for (int q = 1; q < p; ++q) {
                    const Lanes xr = inRe[from + q * r + c];
                    const Lanes xi = inIm[from + q * r + c];
                    // k1 = 0 (all of the first pass) has unit twiddles.
                    if (k1 == 0) {
                        ar[q] = xr;
                        ai[q] = xi;
                    } else {
                        ar[q] = xr * wr[q - 1] - xi * wi[q - 1];
                        ai[q] = xr * wi[q - 1] + xi * wr[q - 1];
                    }
                }
                Lanes yr[p], yi[p];
                Butterfly::apply(ar, ai, yr, yi);
                for (int k2 = 0; k2 < p; ++k2) {
                    outRe[(k1 + l * k2) * r + c] = yr[k2];
                    outIm[(k1 + l * k2) * r + c] = yi[k2];
                }
            }
        }
    }
};

// The p-point DFTs, y[k] = sum a[q]·w^(qk) with w = e^(-2πi/p).
struct Butterfly2 {
    static void apply(const Lanes* ar, const Lanes* ai, Lanes* yr, Lanes* yi)
    {
        yr[0] = ar[0] + ar[1];
        yi[0] = ai[0] + ai[1];
        yr[1] = ar[0] - ar[1];
        yi[1] = ai[0] - ai[1];
    }
};

struct Butterfly4 {
    static void apply(const Lanes* ar, const Lanes* ai, Lanes* yr, Lanes* yi)
    {
        const Lanes sr = ar[0] + ar[2], si = ai[0] + ai[2];
        const Lanes dr = ar[0] - ar[2], di = ai[0] - ai[2];
        const Lanes tr = ar[1] + ar[3], ti = ai[1] + ai[3];
        // -i·(a1 - a3)
        const Lanes ur = ai[1] - ai[3], ui = ar[3] - ar[1];
        yr[0] = sr + tr;
        yi[0] = si + ti;
        yr[1] = dr + ur;
        yi[1] = di + ui;
        yr[2] = sr - tr;
        yi[2] = si - ti;
        yr[3] = dr - ur;
        yi[3] = di - ui;
    }
};

struct Butterfly5 {
    // cos and sin of 2π/5 and 4π/5.
    static constexpr double c1 = 0.30901699437494742, c2 = -0.80901699437494742;
    static constexpr double s1 = 0.95105651629515357, s2 = 0.58778525229247313;

    static void apply(const Lanes* ar, const Lanes* ai, Lanes* yr, Lanes* yi)
    {
        const Lanes t1r = ar[1] + ar[4], t1i = ai[1] + ai[4];
        const Lanes t2r = ar[2] + ar[3], t2i = ai[2] + ai[3];
        const Lanes t3r = ar[1] - ar[4], t3i = ai[1] - ai[4];
        const Lanes t4r = ar[2] - ar[3], t4i = ai[2] - ai[3];
        yr[0] = ar[0] + t1r + t2r;
        yi[0] = ai[0] + t1i + t2i;
        const Lanes b1r = ar[0] + c1 * t1r + c2 * t2r, b1i = ai[0] + c1 * t1i + c2 * t2i;
        const Lanes b2r = ar[0] + c2 * t1r + c1 * t2r, b2i = ai[0] + c2 * t1i + c1 * t2i;
        // y1 = b1 - i·e1, y4 = b1 + i·e1; y2 = b2 - i·e2, y3 = b2 + i·e2
        const Lanes e1r = s1 * t3r + s2 * t4r, e1i = s1 * t3i + s2 * t4i;
        const Lanes e2r = s2 * t3r - s1 * t4r, e2i = s2 * t3i - s1 * t4i;
        yr[1] = b1r + e1i;
        yi[1] = b1i - e1r;
        yr[4] = b1r - e1i;
        yi[4] = b1i + e1r;
        yr[2] = b2r + e2i;
        yi[2] = b2i - e2r;
        yr[3] = b2r - e2i;
        yi[3] = b2i + e2r;
    }
};

} // namespace

RealFft::RealFft(int size)
    : m_size(size)
    , m_half(size / 2)
{
    if (size < 2 || size % 2 != 0)
        throw std::invalid_argument("RealFft: the size must be even");
    int length = 1;
    for (int radix : fftRadices(m_half)) {
        Stage stage{radix, length, {}, {}};
        const double step = -2 * std::numbers::pi / (double(length) * radix);
        for (int k1 = 0; k1 < length; ++k1) {
            for (int q = 1; q < radix; ++q) {
                stage.twiddleRe.push_back(std::cos(step * q * k1));
                stage.twiddleIm.push_back(std::sin(step * q * k1));
            }
        }
        m_stages.push_back(std::move(stage));
        length *= radix;
    }
    for (int k = 0; k <= m_half; ++k) {
        m_splitRe.push_back(std::cos(-2 * std::numbers::pi * k / size));
        m_splitIm.push_back(std::sin(-2 * std::numbers::pi * k / size));
    }
}

RealFft::Workspace RealFft::workspace() const
{
    const auto n = static_cast<std::size_t>(m_half);
    return {std::vector<Lanes>(n), std::vector<Lanes>(n), std::vector<Lanes>(n), std::vector<Lanes>(n)};
}

void RealFft::halfTransform(std::span<const double> first, std::span<const double> second, Workspace& work) const
{
    const auto half = static_cast<std::size_t>(m_half);
    const auto size = static_cast<std::size_t>(m_size);
    if (first.size() != size || second.size() != size || work.re.size() != half || work.im.size() != half
        || work.swapRe.size() != half || work.swapIm.size() != half)
        throw std::invalid_argument("RealFft: the input or the workspace has the wrong size");
    for (int m = 0; m < m_half; ++m) {
        work.re[m] = Lanes{first[2 * m], second[2 * m]};
        work.im[m] = Lanes{first[2 * m + 1], second[2 * m + 1]};
    }
    for (const Stage& stage : m_stages) {
        const FftPass pass{work.re.data(),          work.im.data(),          work.swapRe.data(),
                           work.swapIm.data(),      stage.length,            m_half / (stage.length * stage.radix),
                           stage.twiddleRe.data(), stage.twiddleIm.data()};
        switch (stage.radix) {
        case 2:
            pass.run<2, Butterfly2>();
            break;
        case 4:
            pass.run<4, Butterfly4>();
            break;
        default:
            pass.run<5, Butterfly5>();
            break;
        }
        std::swap(work.re, work.swapRe);
        std::swap(work.im, work.swapIm);
    }
}

// Z is the transform of z[m] = x[2m] + i·x[2m+1]; the even samples' transform is
// (Z[k] + conj Z[h-k]) / 2, the odd ones' (Z[k] - conj Z[h-k]) / 2i, and
// X[k] = even + e^(-2πi·k/n)·odd.
template <class Emit>
void RealFft::separate(const Workspace& work, Emit&& emit) const
{
    for (int k = 0; k <= m_half; ++k) {
        const int at = k == m_half ? 0 : k;
        const int mirror = k == 0 ? 0 : m_half - k;
        const Lanes a = work.re[at], b = work.im[at];
        const Lanes c = work.re[mirror], d = work.im[mirror];
        const Lanes evenRe = (a + c) * 0.5, evenIm = (b - d) * 0.5;
        const Lanes oddRe = (b + d) * 0.5, oddIm = (c - a) * 0.5;
        const double wr = m_splitRe[k], wi = m_splitIm[k];
        emit(k, evenRe + wr * oddRe - wi * oddIm, evenIm + wr * oddIm + wi * oddRe);
    }
}

void RealFft::transform(std::span<const double> input, std::span<std::complex<double>> output, Workspace& work) const
{
    if (output.size() != static_cast<std::size_t>(bins()))
        throw std::invalid_argument("RealFft: the output has the wrong size");
    halfTransform(input, input, work);
    separate(work, [&](int k, Lanes re, Lanes im) { output[k] = {re[0], im[0]}; });
}

void RealFft::power(std::span<const double> input, std::span<double> output, Workspace& work) const
{
    if (output.size() != static_cast<std::size_t>(bins()))
        throw std::invalid_argument("RealFft: the output has the wrong size");
    halfTransform(input, input, work);
    separate(work, [&](int k, Lanes re, Lanes im) { output[k] = re[0] * re[0] + im[0] * im[0]; });
}

void RealFft::power(std::span<const double> first, std::span<const double> second, std::span<double> firstOutput,
                    std::span<double> secondOutput, Workspace& work) const
{
    if (firstOutput.size() != static_cast<std::size_t>(bins()) || secondOutput.size() != static_cast<std::size_t>(bins()))
        throw std::invalid_argument("RealFft: the output has the wrong size");
    halfTransform(first, second, work);
    separate(work, [&](int k, Lanes re, Lanes im) {
        const Lanes power = re * re + im * im;
        firstOutput[k] = power[0];
        secondOutput[k] = power[1];
    });
}

} // namespace tovik::whisper
