#include <cpuid.h>

#include <algorithm>
#include <atomic>

#include "core/whisper/kernels.h"
#include "core/whisper/kernels_isa.h"

namespace tovik::whisper::kernels {

namespace {

// What the CPU and the system offer, read from the CPU itself (the compilers' feature
// queries differ: clang 14 knows no "f16c").
struct CpuFeatures {
    bool avx2 = false;
    bool fma = false;
    bool f16c = false;
    bool avx512f = false;
};

CpuFeatures cpuFeatures()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX))
        return {};
    CpuFeatures features;
    features.fma = c & bit_FMA;
    features.f16c = c & bit_F16C;
    // The system must save the wide registers on a switch: XCR0's SSE and AVX state, and
    // the three AVX-512 states for that set.
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 0x06u) != 0x06u || !__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return {};
    features.avx2 = b & bit_AVX2;
    features.avx512f = (low & 0xe6u) == 0xe6u && (b & bit_AVX512F);
    return features;
}

Isa detectedIsa()
{
    const CpuFeatures cpu = cpuFeatures();
    if (!cpu.fma || !cpu.f16c)
        return Isa::plain;
    if (cpu.avx512f && cpu.avx2)
        return Isa::avx512;
    return cpu.avx2 ? Isa::avx2 : Isa::plain;
}

Isa bestIsa()
{
    static const Isa best = detectedIsa();
    return best;
}

std::atomic<Isa> forcedIsa{Isa::avx512};

struct IsaEntry {
    Isa isa;
    const char* name;
    const detail::IsaKernels* kernels;
};

const IsaEntry isaTable[] = {
    {Isa::plain, "plain", &detail::plainKernels},
    {Isa::avx2, "avx2", &detail::avx2Kernels},
    {Isa::avx512, "avx512", &detail::avx512Kernels},
};

const IsaEntry& entry(Isa isa)
{
    return isaTable[static_cast<int>(isa)];
}

} // namespace

const detail::IsaKernels detail::plainKernels{
    &halfRowsPlain, &toFloatPlain, &toHalfPlain, &expShiftedPlain, &geluPlain,
};

Isa isa()
{
    return std::min(bestIsa(), forcedIsa.load(std::memory_order_relaxed));
}

void forceIsa(Isa isa)
{
    forcedIsa.store(isa, std::memory_order_relaxed);
}

const char* isaName(Isa isa)
{
    return entry(isa).name;
}

const detail::IsaKernels& detail::isaKernels()
{
    return *entry(isa()).kernels;
}

} // namespace tovik::whisper::kernels
