#pragma once

// The engine's threads wait in a benchmark as they do in the program: OpenMP reads its
// settings before main, so the bound is set in the program's preinit step, as main.cpp does.

#include "core/whisper/kernels.h"

namespace tovik::bench {

[[gnu::used, gnu::section(".preinit_array")]] static void (*const boundThreadWaits)() =
    tovik::whisper::kernels::boundThreadWaits;

} // namespace tovik::bench
