#pragma once

// The hand-written kernels, written once over a vector type V that each instruction set's
// unit defines (in its own unnamed namespace, so every instantiation stays inside the unit
// compiled with that set's flags). Templates only: nothing here may be compiled for one set
// and linked into another.
//
// V gives: Reg, Mask, width, rowsOfX; load/store of floats, loadHalf/storeHalf of halves (full
// vectors); loadPartial/storePartial(p, count) for the last count < width elements (floats
// past them read as `fill`); zero, set, add, sub, mul, div, fma (a·b + c), fnma (c − a·b),
// min, max, roundNearest, pow2 (2^n for whole n), less (a < b), clear (zero where the mask
// is set), select (m ? a : b), sum (of the lanes).

#include <cstddef>
#include <cstdint>

#include "core/whisper/kernels_isa.h"

namespace tovik::whisper::kernels::detail::simd {

// How far ahead of its reads the matrix-vector kernel asks for weights (halves): a single
// core streamed the vocabulary's weights 30-40 % faster with the hint, 4-8 KB ahead.
constexpr int prefetchAhead = 2048;
constexpr int lineHalves = 32; // halves in a cache line of 64 bytes

// The last count < V::width halves, through a full vector's buffer: masked 16-bit loads and
// stores need AVX-512BW, which no set here assumes.
template <typename V>
typename V::Reg loadHalfPartial(const std::uint16_t* p, int count)
{
    alignas(sizeof(std::uint16_t) * V::width) std::uint16_t lanes[V::width] = {};
    for (int i = 0; i < count; ++i)
        lanes[i] = p[i];
    return V::loadHalf(lanes);
}

template <typename V>
void storeHalfPartial(std::uint16_t* p, typename V::Reg v, int count)
{
    alignas(sizeof(std::uint16_t) * V::width) std::uint16_t lanes[V::width];
    V::storeHalf(lanes, v);
    for (int i = 0; i < count; ++i)
        p[i] = lanes[i];
}

// A hint for the halves `ahead` past p. The address may lie past the array (a hint never
// faults), so it is not formed as a pointer.
template <typename V>
void prefetch(const std::uint16_t* p, int ahead)
{
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) + 2u * unsigned(ahead)), 0, 3);
}

// Weight rows [row, row + R) against rows [xRow, xRow + M) of x: each weight vector is
// widened once and used M times. The tail of k is read as zeros, which add nothing.
template <typename V, int R, int M>
void block(const HalfProduct& p, int row, int xRow)
{
    using Reg = typename V::Reg;
    const int k = p.k;
    const std::uint16_t* w[R];
    const float* x[M];
    for (int r = 0; r < R; ++r)
        w[r] = p.w + static_cast<std::size_t>(row + r) * k;
    for (int i = 0; i < M; ++i)
        x[i] = p.x + static_cast<std::size_t>(xRow + i) * k;
    Reg acc[R][M];
    for (int r = 0; r < R; ++r)
        for (int i = 0; i < M; ++i)
            acc[r][i] = V::zero();
    // One step of V::width halves of each weight row against the rows of x.
    const auto step = [&](int c) {
        Reg wv[R];
#pragma GCC unroll 4
        for (int r = 0; r < R; ++r)
            wv[r] = V::loadHalf(w[r] + c);
#pragma GCC unroll 4
        for (int i = 0; i < M; ++i) {
            const Reg xv = V::load(x[i] + c);
#pragma GCC unroll 4
            for (int r = 0; r < R; ++r)
                acc[r][i] = V::fma(wv[r], xv, acc[r][i]);
        }
    };
    int c = 0;
    // A cache line of each row at a time, with one hint per line.
    for (; c + lineHalves <= k; c += lineHalves) {
#pragma GCC unroll 4
        for (int r = 0; r < R; ++r)
            prefetch<V>(w[r] + c, prefetchAhead);
#pragma GCC unroll 4
        for (int part = 0; part < lineHalves; part += V::width)
            step(c + part);
    }
    for (; c + V::width <= k; c += V::width)
        step(c);
    if (c < k) {
        const int left = k - c;
        Reg wv[R];
        for (int r = 0; r < R; ++r)
            wv[r] = loadHalfPartial<V>(w[r] + c, left);
        for (int i = 0; i < M; ++i) {
            const Reg xv = V::loadPartial(x[i] + c, left, 0.0f);
            for (int r = 0; r < R; ++r)
                acc[r][i] = V::fma(wv[r], xv, acc[r][i]);
        }
    }
    for (int r = 0; r < R; ++r)
        for (int i = 0; i < M; ++i)
            p.y[static_cast<std::size_t>(xRow + i) * p.n + row + r] =
                V::sum(acc[r][i]) + (p.bias ? p.bias[row + r] : 0.0f);
}

// All rows of x against weight rows [row, row + R), V::rowsOfX at a time.
template <typename V, int R>
void rowsOf(const HalfProduct& p, int row)
{
    int i = 0;
    if constexpr (V::rowsOfX >= 4)
        for (; i + 4 <= p.m; i += 4)
            block<V, R, 4>(p, row, i);
    for (; i + 2 <= p.m; i += 2)
        block<V, R, 2>(p, row, i);
    if (i < p.m)
        block<V, R, 1>(p, row, i);
}

template <typename V>
void halfRows(const HalfProduct& p, int rowBegin, int rowEnd)
{
    int row = rowBegin;
    for (; row + 4 <= rowEnd; row += 4)
        rowsOf<V, 4>(p, row);
    for (; row < rowEnd; ++row)
        rowsOf<V, 1>(p, row);
}

template <typename V>
void toFloat(const std::uint16_t* in, float* out, std::size_t count)
{
    std::size_t i = 0;
    for (; i + V::width <= count; i += V::width)
        V::store(out + i, V::loadHalf(in + i));
    if (i < count)
        V::storePartial(out + i, loadHalfPartial<V>(in + i, static_cast<int>(count - i)), static_cast<int>(count - i));
}

template <typename V>
void toHalf(const float* in, std::uint16_t* out, std::size_t count)
{
    std::size_t i = 0;
    for (; i + V::width <= count; i += V::width)
        V::storeHalf(out + i, V::load(in + i));
    if (i < count) {
        const int left = static_cast<int>(count - i);
        storeHalfPartial<V>(out + i, V::loadPartial(in + i, left, 0.0f), left);
    }
}

// e^x to about one unit in the last place: e^x = 2^n · e^r with |r| ≤ ln 2 / 2, e^r by a
// polynomial (Cephes' single-precision coefficients). Below the smallest normal result it
// gives 0 (−inf included), so masked logits add nothing.
template <typename V>
typename V::Reg expVector(typename V::Reg x)
{
    using Reg = typename V::Reg;
    const typename V::Mask underflow = V::less(x, V::set(-87.33654f));
    x = V::max(V::min(x, V::set(88.0f)), V::set(-87.33654f));
    const Reg n = V::roundNearest(V::mul(x, V::set(1.44269504088896341f)));
    Reg r = V::fnma(n, V::set(0.693359375f), x);
    r = V::fnma(n, V::set(-2.12194440e-4f), r);
    Reg poly = V::set(1.9875691500e-4f);
    poly = V::fma(poly, r, V::set(1.3981999507e-3f));
    poly = V::fma(poly, r, V::set(8.3334519073e-3f));
    poly = V::fma(poly, r, V::set(4.1665795894e-2f));
    poly = V::fma(poly, r, V::set(1.6666665459e-1f));
    poly = V::fma(poly, r, V::set(5.0000001201e-1f));
    const Reg er = V::add(V::fma(poly, V::mul(r, r), r), V::set(1.0f));
    return V::clear(underflow, V::mul(er, V::pow2(n)));
}

template <typename V>
float expShifted(float* x, int count, float shift)
{
    using Reg = typename V::Reg;
    const Reg by = V::set(shift);
    Reg total = V::zero();
    int i = 0;
    for (; i + V::width <= count; i += V::width) {
        const Reg e = expVector<V>(V::sub(V::load(x + i), by));
        V::store(x + i, e);
        total = V::add(total, e);
    }
    if (i < count) {
        const int left = count - i;
        // The lanes past the row read as −inf and come out as 0.
        const Reg e = expVector<V>(V::sub(V::loadPartial(x + i, left, -__builtin_inff()), by));
        V::storePartial(x + i, e, left);
        total = V::add(total, e);
    }
    return V::sum(total);
}

// gelu(x) = x · Φ(x) with Φ(x) = erfc(−x / √2) / 2, written through erfc(|x| / √2) so that
// neither side loses digits to 1 + erf(x) cancelling: x · (1 − e / 2) for x ≥ 0, x · e / 2
// below. erfc(z) = t · e^(−z² + P(t)), t = 1 / (1 + z / 2), with the Chebyshev fit of
// Numerical Recipes (relative error under 1.2e-7 for every z ≥ 0); z² is split into a
// rounded square and its rounding error so that e^(−z²) keeps its precision. Measured against
// long double: within 1e-6 relative for x ≥ −5 (4e-7 for x ≥ 0), 2e-6 down to −8, where
// gelu is below 1e-14; the reference's own float form loses every digit there.
template <typename V>
typename V::Reg geluVector(typename V::Reg x)
{
    using Reg = typename V::Reg;
    // Past 16, e is 0 in floats; the bound keeps x² finite for the split below.
    const Reg bounded = V::min(V::max(x, V::sub(V::zero(), x)), V::set(16.0f));
    const Reg z = V::mul(bounded, V::set(0.70710678118654752f));
    const Reg t = V::div(V::set(1.0f), V::fma(z, V::set(0.5f), V::set(1.0f)));
    Reg poly = V::set(0.17087277f);
    poly = V::fma(poly, t, V::set(-0.82215223f));
    poly = V::fma(poly, t, V::set(1.48851587f));
    poly = V::fma(poly, t, V::set(-1.13520398f));
    poly = V::fma(poly, t, V::set(0.27886807f));
    poly = V::fma(poly, t, V::set(-0.18628806f));
    poly = V::fma(poly, t, V::set(0.09678418f));
    poly = V::fma(poly, t, V::set(0.37409196f));
    poly = V::fma(poly, t, V::set(1.00002368f));
    poly = V::fma(poly, t, V::set(-1.26551223f));
    // z² = x² / 2 from x itself (z's own rounding would cost e^(−z²) several units).
    const Reg xSquare = V::mul(bounded, bounded);
    const Reg square = V::mul(xSquare, V::set(0.5f));
    const Reg squareError = V::mul(V::fma(bounded, bounded, V::sub(V::zero(), xSquare)), V::set(0.5f)); // exact
    const Reg e = V::mul(V::mul(t, expVector<V>(V::sub(poly, square))), V::sub(V::set(1.0f), squareError));
    const Reg half = V::mul(e, V::set(0.5f));
    return V::mul(x, V::select(V::less(x, V::zero()), half, V::sub(V::set(1.0f), half)));
}

template <typename V>
void gelu(float* x, std::size_t count)
{
    std::size_t i = 0;
    for (; i + V::width <= count; i += V::width)
        V::store(x + i, geluVector<V>(V::load(x + i)));
    if (i < count) {
        const int left = static_cast<int>(count - i);
        V::storePartial(x + i, geluVector<V>(V::loadPartial(x + i, left, 0.0f)), left);
    }
}

template <typename V>
constexpr IsaKernels kernelsOf()
{
    return {&halfRows<V>, &toFloat<V>, &toHalf<V>, &expShifted<V>, &gelu<V>};
}

} // namespace tovik::whisper::kernels::detail::simd
