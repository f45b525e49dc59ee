#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/whisper/kernels.h"
#include "core/whisper/kernels_isa.h"

using namespace tovik::whisper;
using kernels::Half;
using kernels::Isa;

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

// Runs check once for every instruction set this CPU has, each forced in turn.
template <typename Check>
void onEveryIsa(Check check)
{
    for (Isa isa : {Isa::plain, Isa::avx2, Isa::avx512}) {
        kernels::forceIsa(isa);
        if (kernels::isa() == isa) {
            SCOPED_TRACE(kernels::isaName(isa));
            check();
        }
    }
    kernels::forceIsa(Isa::avx512);
}

// A half's value decoded independently of the code under test.
double halfValue(Half h)
{
    const int exponent = (h >> 10) & 0x1f;
    const int mantissa = h & 0x3ff;
    const double sign = (h & 0x8000) ? -1.0 : 1.0;
    if (exponent == 31)
        return mantissa ? std::nan("") : sign * HUGE_VAL;
    if (exponent == 0)
        return sign * std::ldexp(mantissa, -24);
    return sign * std::ldexp(1024 + mantissa, exponent - 25);
}

std::vector<float> randomFloats(std::size_t count, unsigned seed, float low = -1.0f, float high = 1.0f)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(low, high);
    std::vector<float> values(count);
    for (float& v : values)
        v = value(random);
    return values;
}

bool isHalfNaN(Half h)
{
    return (h & 0x7c00) == 0x7c00 && (h & 0x3ff) != 0;
}

} // namespace

// Forcing a set reaches that set's kernels wherever the CPU runs it (as the compiler's own
// query tells), so the tests that force each set in turn run every path this CPU can; a set
// the CPU lacks gives the best it has, never code it cannot run.
TEST(Kernels, ForcingReachesEverySetTheCpuRuns)
{
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512f");
    struct Case {
        Isa forced;
        bool runs;
        const kernels::detail::IsaKernels* table;
    };
    const Case cases[] = {
        {Isa::plain, true, &kernels::detail::plainKernels},
        {Isa::avx2, avx2, &kernels::detail::avx2Kernels},
        {Isa::avx512, avx512, &kernels::detail::avx512Kernels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kernels::isaName(c.forced));
        kernels::forceIsa(c.forced);
        if (c.runs) {
            EXPECT_EQ(kernels::isa(), c.forced);
            EXPECT_EQ(&kernels::detail::isaKernels(), c.table);
        } else {
            EXPECT_LT(kernels::isa(), c.forced);
            EXPECT_NE(&kernels::detail::isaKernels(), c.table);
        }
    }
    kernels::forceIsa(Isa::avx512);
    if (!avx512)
        std::printf("note: the AVX-512 kernels are built but this CPU cannot run them; they were not tested here\n");
}

TEST(Kernels, HalfConversionEdges)
{
    struct Case {
        float value;
        Half half;
    };
    const Case cases[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f / 3.0f, 0x3555},
        {-2.0f, 0xc000},
        {65504.0f, 0x7bff},
        {std::nextafter(65520.0f, 0.0f), 0x7bff},
        {65520.0f, 0x7c00},
        {inf, 0x7c00},
        {-inf, 0xfc00},
        {0x1p-24f, 0x0001},          // the smallest subnormal
        {0x1p-25f, 0x0000},          // half of it: a tie, to the even zero
        {0x1.8p-25f, 0x0001},        // above the tie
        {-0x1p-24f, 0x8001},
        {0x1p-14f - 0x1p-25f, 0x0400}, // the largest subnormal's tie rounds up to the smallest normal
        {1.0f + 0x1p-11f, 0x3c00},   // ties to even
        {1.0f + 0x3p-11f, 0x3c02},
        {1e-10f, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(kernels::toHalf(c.value), c.half);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(isHalfNaN(kernels::toHalf(nan)));
    EXPECT_TRUE(isHalfNaN(kernels::toHalf(std::bit_cast<float>(0x7f800001u)))); // payload only in the low bits
    EXPECT_TRUE(std::isnan(kernels::toFloat(Half(0x7e00))));
    EXPECT_TRUE(std::signbit(kernels::toFloat(Half(0x8000))));
    EXPECT_EQ(kernels::toFloat(Half(0x0001)), 0x1p-24f);
    EXPECT_EQ(kernels::toFloat(Half(0xfc00)), -inf);
}

// Every half, and every midpoint between neighbours, through the scalar and the span forms
// of each instruction set.
TEST(Kernels, HalfConversionEveryValue)
{
    std::vector<Half> halves(65536);
    for (std::size_t i = 0; i < halves.size(); ++i)
        halves[i] = static_cast<Half>(i);
    std::vector<float> values;
    std::vector<Half> expected;
    for (std::uint32_t h = 0; h < 0x7c00; ++h) {
        for (std::uint32_t sign : {0u, 0x8000u}) {
            values.push_back(static_cast<float>(halfValue(static_cast<Half>(h | sign))));
            expected.push_back(static_cast<Half>(h | sign));
            if (h + 1 < 0x7c00) {
                values.push_back(static_cast<float>((halfValue(static_cast<Half>(h | sign)) +
                                                     halfValue(static_cast<Half>((h + 1) | sign))) / 2));
                expected.push_back(static_cast<Half>(((h & 1) ? h + 1 : h) | sign));
            }
        }
    }
    values.push_back(1.0f); // an odd count, so the vector loops leave a tail
    expected.push_back(0x3c00);
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(kernels::toHalf(values[i]), expected[i]) << values[i];
    for (Half h : halves) {
        const double value = halfValue(h);
        if (std::isnan(value))
            ASSERT_TRUE(std::isnan(kernels::toFloat(h))) << h;
        else
            ASSERT_EQ(kernels::toFloat(h), value) << h;
    }
    onEveryIsa([&] {
        std::vector<float> floats(halves.size());
        kernels::toFloat(halves, floats.data());
        for (std::size_t i = 0; i < halves.size(); ++i) {
            const float scalar = kernels::toFloat(halves[i]);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(floats[i]), std::bit_cast<std::uint32_t>(scalar)) << i;
        }
        std::vector<Half> back(values.size());
        kernels::toHalf(values, back.data());
        EXPECT_EQ(back, expected);
        std::vector<Half> nans(9);
        const std::vector<float> nanValues(9, std::numeric_limits<float>::quiet_NaN());
        kernels::toHalf(nanValues, nans.data());
        for (Half h : nans)
            EXPECT_TRUE(isHalfNaN(h));
    });
}

TEST(Kernels, HalfLinearMatchesReference)
{
    struct Shape {
        int m, k, n;
        bool bias;
    };
    const Shape shapes[] = {
        {1, 1, 1, true},    {1, 389, 67, true}, {5, 389, 67, false}, {5, 16, 5, true},  {3, 1000, 9, true},
        {24, 77, 33, true}, {1, 0, 3, true},    {2, 40, 1, false},
        {50, 33, 8000, true}, // many rows of x: weights widened for the matrix library, in two blocks
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.m << "x" << s.k << " by " << s.n);
        const std::vector<float> x = randomFloats(std::size_t(s.m) * s.k, 1);
        const std::vector<float> wide = randomFloats(std::size_t(s.n) * s.k, 2);
        const std::vector<float> bias = randomFloats(s.n, 3);
        std::vector<Half> w(wide.size());
        kernels::toHalf(wide, w.data());
        std::vector<double> expected(std::size_t(s.m) * s.n);
        std::vector<double> scale(expected.size());
        for (int i = 0; i < s.m; ++i)
            for (int j = 0; j < s.n; ++j) {
                double sum = s.bias ? bias[j] : 0.0, size = 0.0;
                for (int c = 0; c < s.k; ++c) {
                    const double product = halfValue(w[std::size_t(j) * s.k + c]) * x[std::size_t(i) * s.k + c];
                    sum += product;
                    size += std::abs(product);
                }
                expected[std::size_t(i) * s.n + j] = sum;
                scale[std::size_t(i) * s.n + j] = size;
            }
        onEveryIsa([&] {
            std::vector<float> y(expected.size(), std::numeric_limits<float>::quiet_NaN());
            kernels::linear(x.data(), s.m, s.k, w.data(), s.n, s.bias ? bias.data() : nullptr, y.data());
            for (std::size_t i = 0; i < y.size(); ++i)
                ASSERT_NEAR(y[i], expected[i], 1e-5 * scale[i] + 1e-6) << i;
        });
    }
}

TEST(Kernels, LinearAndGemmMatchReference)
{
    // linear: y = x · wᵀ + bias, the output filled with NaN first (beta 0 must not read it).
    for (bool withBias : {true, false}) {
        const int m = 7, k = 45, n = 9;
        const std::vector<float> x = randomFloats(m * k, 4), w = randomFloats(n * k, 5), bias = randomFloats(n, 6);
        std::vector<float> y(m * n, std::numeric_limits<float>::quiet_NaN());
        kernels::linear(x.data(), m, k, w.data(), n, withBias ? bias.data() : nullptr, y.data());
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) {
                double sum = withBias ? bias[j] : 0.0;
                for (int c = 0; c < k; ++c)
                    sum += double(x[i * k + c]) * w[j * k + c];
                ASSERT_NEAR(y[i * n + j], sum, 1e-4) << i << "," << j;
            }
    }
    // gemm: every transpose, leading dimensions wider than the rows, alpha and beta.
    const int m = 5, n = 7, k = 11, pad = 3;
    for (bool ta : {false, true})
        for (bool tb : {false, true}) {
            SCOPED_TRACE(testing::Message() << "transposes " << ta << tb);
            const int lda = (ta ? m : k) + pad, ldb = (tb ? k : n) + pad, ldc = n + pad;
            const std::vector<float> a = randomFloats(std::size_t((ta ? k : m) * lda), 7);
            const std::vector<float> b = randomFloats(std::size_t((tb ? n : k) * ldb), 8);
            std::vector<float> c = randomFloats(std::size_t(m * ldc), 9);
            const std::vector<float> before = c;
            kernels::gemm(ta, tb, m, n, k, 0.5f, a.data(), lda, b.data(), ldb, 2.0f, c.data(), ldc);
            for (int i = 0; i < m; ++i) {
                for (int j = 0; j < n; ++j) {
                    double sum = 0.0;
                    for (int p = 0; p < k; ++p)
                        sum += double(ta ? a[p * lda + i] : a[i * lda + p]) * (tb ? b[j * ldb + p] : b[p * ldb + j]);
                    ASSERT_NEAR(c[i * ldc + j], 0.5 * sum + 2.0 * before[i * ldc + j], 1e-5);
                }
                for (int j = n; j < ldc; ++j)
                    ASSERT_EQ(c[i * ldc + j], before[i * ldc + j]); // the padding is left alone
            }
        }
}

TEST(Kernels, ParallelForCoversEveryIndexOnce)
{
    EXPECT_GE(kernels::threads(), 1);
    EXPECT_LE(kernels::threads(), 8);
    struct Case {
        std::size_t count, grain;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {7, 1}, {1000, 300}, {100003, 16}};
    for (const Case& c : cases) {
        const std::size_t count = c.count, grain = c.grain;
        std::vector<std::atomic<int>> seen(count);
        std::atomic<bool> shortChunk = false;
        kernels::parallelFor(count, grain, [&](std::size_t begin, std::size_t end) {
            if (end - begin < std::min(grain, count))
                shortChunk = true;
            for (std::size_t i = begin; i < end; ++i)
                ++seen[i];
        });
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(seen[i], 1) << count << " at " << i;
        EXPECT_FALSE(shortChunk) << count;
    }
    EXPECT_THROW(kernels::parallelFor(100000, 10,
                                      [](std::size_t, std::size_t end) {
                                          if (end == 100000) // a worker's chunk when there are several
                                              throw std::runtime_error("worker");
                                      }),
                 std::runtime_error);
}

TEST(Kernels, LayerNorm)
{
    const int rows = 3, width = 389;
    std::vector<float> x = randomFloats(rows * width, 10, -3.0f, 5.0f);
    std::fill(x.begin() + 2 * width, x.end(), 1.5f); // a constant row: the epsilon keeps it finite
    const std::vector<float> gamma = randomFloats(width, 11), beta = randomFloats(width, 12);
    std::vector<float> y(x.size());
    kernels::layerNorm(x.data(), y.data(), rows, width, gamma.data(), beta.data());
    for (int r = 0; r < rows; ++r) {
        double mean = 0.0, variance = 0.0;
        for (int i = 0; i < width; ++i)
            mean += x[r * width + i];
        mean /= width;
        for (int i = 0; i < width; ++i)
            variance += (x[r * width + i] - mean) * (x[r * width + i] - mean);
        variance /= width;
        for (int i = 0; i < width; ++i) {
            const double expected = (x[r * width + i] - mean) / std::sqrt(variance + 1e-5) * gamma[i] + beta[i];
            ASSERT_NEAR(y[r * width + i], expected, 2e-5) << r << "," << i;
        }
    }
    kernels::layerNorm(x.data(), rows, width, gamma.data(), beta.data());
    EXPECT_EQ(x, y);
}

TEST(Kernels, Softmax)
{
    onEveryIsa([] {
        for (int width : {1, 5, 1500}) {
            std::vector<float> x = randomFloats(2 * width, 13, -20.0f, 20.0f);
            x[width] = 1000.0f; // large logits: only the max-subtracted form stays finite
            const std::vector<float> in = x;
            kernels::softmax(x.data(), 2, width);
            for (int r = 0; r < 2; ++r) {
                double max = -HUGE_VAL, sum = 0.0;
                for (int i = 0; i < width; ++i)
                    max = std::max(max, double(in[r * width + i]));
                for (int i = 0; i < width; ++i)
                    sum += std::exp(in[r * width + i] - max);
                for (int i = 0; i < width; ++i) {
                    const double expected = std::exp(in[r * width + i] - max) / sum;
                    ASSERT_NEAR(x[r * width + i], expected, 1e-6 * expected + 1e-12) << width << " at " << i;
                }
            }
        }
        std::vector<float> masked = {0.0f, -inf, std::log(3.0f), -inf, -inf, -inf};
        kernels::softmax(masked.data(), 2, 3);
        EXPECT_NEAR(masked[0], 0.25f, 1e-7);
        EXPECT_EQ(masked[1], 0.0f);
        EXPECT_NEAR(masked[2], 0.75f, 1e-7);
        EXPECT_EQ(masked[3], 0.0f); // a row masked whole gives zeros, not NaN
    });
}

TEST(Kernels, GeluExactForm)
{
    std::vector<float> in = {-1e30f, -10.0f, -5.0f, -3.0f, -1.0f, -0.5f, -1e-3f, 0.0f,
                             1e-3f,  0.5f,   1.0f,  2.5f,  5.0f,  10.0f, 1e30f};
    const std::vector<float> spread = randomFloats(1003, 14, -6.0f, 6.0f);
    in.insert(in.end(), spread.begin(), spread.end());
    onEveryIsa([&] {
        std::vector<float> x = in;
        kernels::gelu(x.data(), x.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            const double v = in[i];
            const double expected = 0.5 * v * (1.0 + std::erf(v / std::sqrt(2.0)));
            ASSERT_NEAR(x[i], expected, 2e-6 * std::abs(expected) + 3e-7) << v;
        }
        std::vector<float> infinite = {inf};
        kernels::gelu(infinite.data(), 1);
        EXPECT_EQ(infinite[0], inf);
    });
}

TEST(Kernels, Add)
{
    std::vector<float> x = randomFloats(100003, 15), y = randomFloats(100003, 16);
    const std::vector<float> before = x;
    kernels::add(x.data(), y.data(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(x[i], before[i] + y[i]) << i;
}
