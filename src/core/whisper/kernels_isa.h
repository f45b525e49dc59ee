#pragma once

// What the per-instruction-set units share with the dispatching ones. Those units are
// compiled with their own -m flags, so they include nothing but this and the intrinsics:
// an inline function from a library header instantiated there could be picked by the linker
// for every other caller, and would then run AVX-512 code on a CPU without it.
#include <cstddef>
#include <cstdint>

namespace tovik::whisper::kernels::detail {

// y[i][j] = x[i] · w[j] (+ bias[j]) for one product of half weights [n][k].
struct HalfProduct {
    const float* x;
    int m;
    int k;
    const std::uint16_t* w;
    int n;
    const float* bias; // may be null
    float* y;          // [m][n]
};

// One instruction set's kernels. Each runs on the calling thread; the dispatchers split
// the work across the pool.
struct IsaKernels {
    // The outputs of weight rows [rowBegin, rowEnd) for every row of x.
    void (*halfRows)(const HalfProduct& product, int rowBegin, int rowEnd);
    void (*toFloat)(const std::uint16_t* in, float* out, std::size_t count);
    void (*toHalf)(const float* in, std::uint16_t* out, std::size_t count);
    // x[i] = exp(x[i] - shift) over the row; returns the sum of the new values.
    float (*expShifted)(float* x, int count, float shift);
    void (*gelu)(float* x, std::size_t count);
};

// The kernels of the set isa() names.
const IsaKernels& isaKernels();

// The pool's thread count, applied to the calling thread (OpenMP keeps it per thread).
void usePool();

extern const IsaKernels plainKernels;
extern const IsaKernels avx2Kernels;
extern const IsaKernels avx512Kernels;

// The plain kernels (the table of plain C++ is made of these).
void halfRowsPlain(const HalfProduct& product, int rowBegin, int rowEnd);
void toFloatPlain(const std::uint16_t* in, float* out, std::size_t count);
void toHalfPlain(const float* in, std::uint16_t* out, std::size_t count);
float expShiftedPlain(float* x, int count, float shift);
void geluPlain(float* x, std::size_t count);

} // namespace tovik::whisper::kernels::detail
