#include <algorithm>
#include <atomic>

#include "core/whisper/kernels.h"
#include "core/whisper/kernels_isa.h"

namespace tovik::whisper::kernels {

namespace {

Isa detectedIsa()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("f16c") && __builtin_cpu_supports("fma"))
        return Isa::avx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("f16c") && __builtin_cpu_supports("fma"))
        return Isa::avx2;
    return Isa::plain;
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
