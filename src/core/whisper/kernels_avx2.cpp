// The kernels for AVX2 with FMA and F16C. This unit alone is compiled with those flags.
#include <immintrin.h>

#include "core/whisper/kernels_isa.h"
#include "core/whisper/kernels_simd.h"

namespace tovik::whisper::kernels::detail {

namespace {

struct Avx2 {
    using Reg = __m256;
    using Mask = __m256;
    static constexpr int width = 8;
    // Rows of x per pass of the matrix-vector kernel: 4 weight rows by 2 keep 8 sums and the
    // widened weights within the 16 registers.
    static constexpr int rowsOfX = 2;

    static Reg load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, Reg v) { _mm256_storeu_ps(p, v); }
    static Reg loadHalf(const std::uint16_t* p)
    {
        return _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static void storeHalf(std::uint16_t* p, Reg v)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvtps_ph(v, _MM_FROUND_TO_NEAREST_INT));
    }
    static __m256i lanes(int count)
    {
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
    static Reg loadPartial(const float* p, int count, float fill)
    {
        const __m256i mask = lanes(count);
        return _mm256_blendv_ps(_mm256_set1_ps(fill), _mm256_maskload_ps(p, mask), _mm256_castsi256_ps(mask));
    }
    static void storePartial(float* p, Reg v, int count) { _mm256_maskstore_ps(p, lanes(count), v); }
    static Reg zero() { return _mm256_setzero_ps(); }
    static Reg set(float value) { return _mm256_set1_ps(value); }
    static Reg add(Reg a, Reg b) { return _mm256_add_ps(a, b); }
    static Reg sub(Reg a, Reg b) { return _mm256_sub_ps(a, b); }
    static Reg mul(Reg a, Reg b) { return _mm256_mul_ps(a, b); }
    static Reg div(Reg a, Reg b) { return _mm256_div_ps(a, b); }
    static Reg fma(Reg a, Reg b, Reg c) { return _mm256_fmadd_ps(a, b, c); }
    static Reg fnma(Reg a, Reg b, Reg c) { return _mm256_fnmadd_ps(a, b, c); }
    static Reg min(Reg a, Reg b) { return _mm256_min_ps(a, b); }
    static Reg max(Reg a, Reg b) { return _mm256_max_ps(a, b); }
    static Reg roundNearest(Reg v) { return _mm256_round_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
    static Reg pow2(Reg n)
    {
        const __m256i biased = _mm256_add_epi32(_mm256_cvtps_epi32(n), _mm256_set1_epi32(127));
        return _mm256_castsi256_ps(_mm256_slli_epi32(biased, 23));
    }
    static Mask less(Reg a, Reg b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
    static Reg clear(Mask m, Reg v) { return _mm256_andnot_ps(m, v); }
    static Reg select(Mask m, Reg a, Reg b) { return _mm256_blendv_ps(b, a, m); }
    static float sum(Reg v)
    {
        __m128 s = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
        s = _mm_add_ps(s, _mm_movehl_ps(s, s));
        s = _mm_add_ss(s, _mm_movehdup_ps(s));
        return _mm_cvtss_f32(s);
    }
};

} // namespace

const IsaKernels avx2Kernels = simd::kernelsOf<Avx2>();

} // namespace tovik::whisper::kernels::detail
