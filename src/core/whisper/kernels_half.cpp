#include <algorithm>
#include <bit>
#include <vector>

#include "core/whisper/kernels.h"
#include "core/whisper/kernels_isa.h"

namespace tovik::whisper::kernels {

namespace {

// Above this many rows of x, half weights are widened a block at a time for the matrix
// library: the matrix-vector kernel reads each weight once per call, but its arithmetic
// grows with the rows. Measured on 2 AVX2 cores (3072 by 512): the two are even at about 64
// rows, and widening is twice as fast at 1500.
constexpr int mostRowsForVectorKernel = 48;
// Weights widened at a time on the wide path (floats): a block that stays in the cache.
constexpr std::size_t widenedBlock = std::size_t(1) << 18;
// Conversions shorter than this are not worth waking the pool.
constexpr std::size_t convertGrain = std::size_t(1) << 15;

} // namespace

Half toHalf(float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const auto sign = static_cast<Half>((bits >> 16) & 0x8000u);
    std::uint32_t magnitude = bits & 0x7fffffffu;
    if (magnitude >= 0x7f800000u) // infinity, or NaN kept quiet with its top payload bits
        return sign | (magnitude > 0x7f800000u ? 0x7e00u | ((magnitude >> 13) & 0x3ffu) : 0x7c00u);
    if (magnitude >= 0x477ff000u) // 65520 and above round to infinity
        return sign | 0x7c00u;
    if (magnitude < 0x38800000u) {
        // Below the smallest normal half: adding 0.5 aligns the bits so that the float
        // addition (rounding to nearest even, the usual mode) rounds at the half's last
        // subnormal place.
        const float aligned = std::bit_cast<float>(magnitude) + 0.5f;
        return sign | static_cast<Half>(std::bit_cast<std::uint32_t>(aligned) - 0x3f000000u);
    }
    // Rebias the exponent (-112 << 23) and round the 13 dropped bits half to even.
    const std::uint32_t odd = (magnitude >> 13) & 1u;
    magnitude += 0xc8000fffu + odd;
    return sign | static_cast<Half>(magnitude >> 13);
}

float toFloat(Half value)
{
    const std::uint32_t sign = static_cast<std::uint32_t>(value & 0x8000u) << 16;
    const std::uint32_t exponent = (value >> 10) & 0x1fu;
    const std::uint32_t mantissa = value & 0x3ffu;
    if (exponent == 0) // zero or subnormal: mantissa · 2^-24, exact in a float
        return std::bit_cast<float>(sign | std::bit_cast<std::uint32_t>(static_cast<float>(mantissa) * 0x1p-24f));
    if (exponent == 31) // NaN comes back quiet, as the hardware conversion gives it
        return std::bit_cast<float>(sign | 0x7f800000u | (mantissa << 13) | (mantissa ? 0x400000u : 0u));
    return std::bit_cast<float>(sign | ((exponent + 112) << 23) | (mantissa << 13));
}

void toHalf(std::span<const float> in, Half* out)
{
    const auto convert = detail::isaKernels().toHalf;
    parallelFor(in.size(), convertGrain,
                [&](std::size_t begin, std::size_t end) { convert(in.data() + begin, out + begin, end - begin); });
}

void toFloat(std::span<const Half> in, float* out)
{
    const auto convert = detail::isaKernels().toFloat;
    parallelFor(in.size(), convertGrain,
                [&](std::size_t begin, std::size_t end) { convert(in.data() + begin, out + begin, end - begin); });
}

void detail::toFloatPlain(const Half* in, float* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = kernels::toFloat(in[i]);
}

void detail::toHalfPlain(const float* in, Half* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = kernels::toHalf(in[i]);
}

namespace {

// Many rows of x: the weights widened block by block, each block one product of the matrix
// library's.
void linearWidened(const float* x, int m, int k, const Half* w, int n, const float* bias, float* y)
{
    const int blockRows = static_cast<int>(std::max<std::size_t>(16, widenedBlock / std::max(k, 1)));
    std::vector<float> widened(static_cast<std::size_t>(std::min(blockRows, n)) * k);
    for (int row = 0; row < n; row += blockRows) {
        const int rows = std::min(blockRows, n - row);
        toFloat(std::span(w + static_cast<std::size_t>(row) * k, static_cast<std::size_t>(rows) * k), widened.data());
        float beta = 0.0f;
        if (bias) {
            for (int i = 0; i < m; ++i)
                std::copy(bias + row, bias + row + rows, y + static_cast<std::size_t>(i) * n + row);
            beta = 1.0f;
        }
        gemm(false, true, m, rows, k, 1.0f, x, k, widened.data(), k, beta, y + row, n);
    }
}

} // namespace

void detail::halfRowsPlain(const HalfProduct& product, int rowBegin, int rowEnd)
{
    const std::size_t k = static_cast<std::size_t>(product.k);
    for (int row = rowBegin; row < rowEnd; ++row) {
        const Half* weights = product.w + row * k;
        for (int i = 0; i < product.m; ++i) {
            const float* x = product.x + i * k;
            float sum = 0.0f;
            for (std::size_t c = 0; c < k; ++c)
                sum += kernels::toFloat(weights[c]) * x[c];
            product.y[static_cast<std::size_t>(i) * product.n + row] = sum + (product.bias ? product.bias[row] : 0.0f);
        }
    }
}

void linear(const float* x, int m, int k, const Half* w, int n, const float* bias, float* y)
{
    if (m <= 0 || n <= 0)
        return;
    if (m > mostRowsForVectorKernel && k > 0) {
        linearWidened(x, m, k, w, n, bias, y);
        return;
    }
    const detail::HalfProduct product{x, m, k, w, n, bias, y};
    const auto rows = detail::isaKernels().halfRows;
    // Enough rows per thread to pay for waking it: about 64 K multiply-adds.
    const std::size_t grain = std::max<std::size_t>(16, (std::size_t(1) << 16) / (std::size_t(std::max(k, 1)) * m));
    parallelFor(static_cast<std::size_t>(n), grain, [&](std::size_t begin, std::size_t end) {
        rows(product, static_cast<int>(begin), static_cast<int>(end));
    });
}

} // namespace tovik::whisper::kernels
