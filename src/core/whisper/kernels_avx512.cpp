// The kernels for AVX-512F (with F16C and FMA). This unit alone is compiled with those flags.
#include <immintrin.h>

#include "core/whisper/kernels_isa.h"
#include "core/whisper/kernels_simd.h"

namespace tovik::whisper::kernels::detail {

namespace {

struct Avx512 {
    using Reg = __m512;
    using Mask = __mmask16;
    static constexpr int width = 16;
    // 4 weight rows by 4 rows of x: 16 sums and the widened weights within 32 registers.
    static constexpr int rowsOfX = 4;

    static Reg load(const float* p) { return _mm512_loadu_ps(p); }
    static void store(float* p, Reg v) { _mm512_storeu_ps(p, v); }
    static Reg loadHalf(const std::uint16_t* p)
    {
        return _mm512_cvtph_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    }
    static void storeHalf(std::uint16_t* p, Reg v)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_cvtps_ph(v, _MM_FROUND_TO_NEAREST_INT));
    }
    static Mask lanes(int count) { return static_cast<Mask>((1u << count) - 1u); }
    static Reg loadPartial(const float* p, int count, float fill)
    {
        return _mm512_mask_loadu_ps(_mm512_set1_ps(fill), lanes(count), p);
    }
    static void storePartial(float* p, Reg v, int count) { _mm512_mask_storeu_ps(p, lanes(count), v); }
    static Reg zero() { return _mm512_setzero_ps(); }
    static Reg set(float value) { return _mm512_set1_ps(value); }
    static Reg add(Reg a, Reg b) { return _mm512_add_ps(a, b); }
    static Reg sub(Reg a, Reg b) { return _mm512_sub_ps(a, b); }
    static Reg mul(Reg a, Reg b) { return _mm512_mul_ps(a, b); }
    static Reg div(Reg a, Reg b) { return _mm512_div_ps(a, b); }
    static Reg fma(Reg a, Reg b, Reg c) { return _mm512_fmadd_ps(a, b, c); }
    static Reg fnma(Reg a, Reg b, Reg c) { return _mm512_fnmadd_ps(a, b, c); }
    static Reg min(Reg a, Reg b) { return _mm512_min_ps(a, b); }
    static Reg max(Reg a, Reg b) { return _mm512_max_ps(a, b); }
    static Reg roundNearest(Reg v) { return _mm512_roundscale_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
    static Reg pow2(Reg n)
    {
        const __m512i biased = _mm512_add_epi32(_mm512_cvtps_epi32(n), _mm512_set1_epi32(127));
        return _mm512_castsi512_ps(_mm512_slli_epi32(biased, 23));
    }
    static Mask less(Reg a, Reg b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
    static Reg clear(Mask m, Reg v) { return _mm512_maskz_mov_ps(static_cast<Mask>(~m), v); }
    static Reg select(Mask m, Reg a, Reg b) { return _mm512_mask_blend_ps(m, b, a); }
    static float sum(Reg v) { return _mm512_reduce_add_ps(v); }
};

} // namespace

const IsaKernels avx512Kernels = simd::kernelsOf<Avx512>();

} // namespace tovik::whisper::kernels::detail
