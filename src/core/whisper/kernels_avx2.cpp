// The kernels for AVX2 with FMA and F16C. This unit alone is compiled with those flags.
#include <immintrin.h>

#include "core/whisper/kernels_isa.h"

namespace tovik::whisper::kernels::detail {

namespace {

inline __m256 load8(const std::uint16_t* p)
{
    return _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

inline float sum8(__m256 v)
{
    __m128 s = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    s = _mm_add_ps(s, _mm_movehl_ps(s, s));
    s = _mm_add_ss(s, _mm_movehdup_ps(s));
    return _mm_cvtss_f32(s);
}

// Weight rows [row, row + R) against rows [xRow, xRow + M) of x: each weight vector is
// widened once and used M times.
template <int R, int M>
void block(const HalfProduct& p, int row, int xRow)
{
    const int k = p.k;
    const std::uint16_t* w[R];
    const float* x[M];
    for (int r = 0; r < R; ++r)
        w[r] = p.w + static_cast<std::size_t>(row + r) * k;
    for (int i = 0; i < M; ++i)
        x[i] = p.x + static_cast<std::size_t>(xRow + i) * k;
    __m256 acc[R][M];
    for (int r = 0; r < R; ++r)
        for (int i = 0; i < M; ++i)
            acc[r][i] = _mm256_setzero_ps();
    int c = 0;
    for (; c + 8 <= k; c += 8) {
        __m256 wv[R];
#pragma GCC unroll 4
        for (int r = 0; r < R; ++r)
            wv[r] = load8(w[r] + c);
#pragma GCC unroll 4
        for (int i = 0; i < M; ++i) {
            const __m256 xv = _mm256_loadu_ps(x[i] + c);
#pragma GCC unroll 4
            for (int r = 0; r < R; ++r)
                acc[r][i] = _mm256_fmadd_ps(wv[r], xv, acc[r][i]);
        }
    }
    for (int r = 0; r < R; ++r)
        for (int i = 0; i < M; ++i) {
            float sum = sum8(acc[r][i]);
            for (int t = c; t < k; ++t)
                sum += _cvtsh_ss(w[r][t]) * x[i][t];
            p.y[static_cast<std::size_t>(xRow + i) * p.n + row + r] = sum + (p.bias ? p.bias[row + r] : 0.0f);
        }
}

// All rows of x against weight rows [row, row + R).
template <int R>
void rowsOf(const HalfProduct& p, int row)
{
    int i = 0;
    for (; i + 2 <= p.m; i += 2)
        block<R, 2>(p, row, i);
    if (i < p.m)
        block<R, 1>(p, row, i);
}

void halfRows(const HalfProduct& p, int rowBegin, int rowEnd)
{
    int row = rowBegin;
    for (; row + 4 <= rowEnd; row += 4)
        rowsOf<4>(p, row);
    for (; row < rowEnd; ++row)
        rowsOf<1>(p, row);
}

void toFloat(const std::uint16_t* in, float* out, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_ps(out + i, load8(in + i));
    for (; i < count; ++i)
        out[i] = _cvtsh_ss(in[i]);
}

void toHalf(const float* in, std::uint16_t* out, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm256_cvtps_ph(_mm256_loadu_ps(in + i), _MM_FROUND_TO_NEAREST_INT));
    for (; i < count; ++i)
        out[i] = _cvtss_sh(in[i], _MM_FROUND_TO_NEAREST_INT);
}

} // namespace

const IsaKernels avx2Kernels{&halfRows, &toFloat, &toHalf, &expShiftedPlain, &geluPlain};

} // namespace tovik::whisper::kernels::detail
