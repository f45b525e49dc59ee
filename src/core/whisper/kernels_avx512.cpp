// The kernels for AVX-512F (F16C and FMA for the odd ends). This unit alone is compiled with
// those flags.
#include <immintrin.h>

#include "core/whisper/kernels_isa.h"

namespace tovik::whisper::kernels::detail {

namespace {

inline __m512 load16(const std::uint16_t* p)
{
    return _mm512_cvtph_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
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
    __m512 acc[R][M];
    for (int r = 0; r < R; ++r)
        for (int i = 0; i < M; ++i)
            acc[r][i] = _mm512_setzero_ps();
    int c = 0;
    for (; c + 16 <= k; c += 16) {
        __m512 wv[R];
#pragma GCC unroll 4
        for (int r = 0; r < R; ++r)
            wv[r] = load16(w[r] + c);
#pragma GCC unroll 4
        for (int i = 0; i < M; ++i) {
            const __m512 xv = _mm512_loadu_ps(x[i] + c);
#pragma GCC unroll 4
            for (int r = 0; r < R; ++r)
                acc[r][i] = _mm512_fmadd_ps(wv[r], xv, acc[r][i]);
        }
    }
    for (int r = 0; r < R; ++r)
        for (int i = 0; i < M; ++i) {
            float sum = _mm512_reduce_add_ps(acc[r][i]);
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
    for (; i + 4 <= p.m; i += 4)
        block<R, 4>(p, row, i);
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
    for (; i + 16 <= count; i += 16)
        _mm512_storeu_ps(out + i, load16(in + i));
    for (; i < count; ++i)
        out[i] = _cvtsh_ss(in[i]);
}

void toHalf(const float* in, std::uint16_t* out, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm512_cvtps_ph(_mm512_loadu_ps(in + i), _MM_FROUND_TO_NEAREST_INT));
    for (; i < count; ++i)
        out[i] = _cvtss_sh(in[i], _MM_FROUND_TO_NEAREST_INT);
}

} // namespace

const IsaKernels avx512Kernels{&halfRows, &toFloat, &toHalf, &expShiftedPlain, &geluPlain};

} // namespace tovik::whisper::kernels::detail
