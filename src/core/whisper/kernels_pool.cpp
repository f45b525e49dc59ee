#include <sched.h>
#ifdef _OPENMP
#include <omp.h>
#endif

#include <algorithm>
#include <exception>

#include "core/whisper/kernels.h"
#include "core/whisper/kernels_isa.h"

namespace tovik::whisper::kernels {

namespace {

constexpr int mostThreads = 8;

int coresAllowed()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

} // namespace

int threads()
{
    static const int count = std::min(mostThreads, coresAllowed());
    return count;
}

void detail::usePool()
{
#ifdef _OPENMP
    // Each thread that starts a parallel region (ours or the matrix library's) carries its
    // own copy of OpenMP's thread count, so each sets it once.
    thread_local bool applied = false;
    if (!applied) {
        omp_set_num_threads(threads());
        applied = true;
    }
#endif
}

std::unique_lock<std::mutex> takeTurn()
{
    static std::mutex turn;
    std::unique_lock<std::mutex> lock(turn);
    detail::usePool();
    return lock;
}

#ifdef _OPENMP
namespace {

void runOnPool(std::size_t count, std::size_t team, const std::function<void(std::size_t, std::size_t)>& body)
{
    detail::usePool();
    // An exception may not leave a parallel region: the first is kept and thrown after it.
    std::exception_ptr failure;
#pragma omp parallel num_threads(static_cast<int>(team))
    {
        const std::size_t member = static_cast<std::size_t>(omp_get_thread_num());
        const std::size_t members = static_cast<std::size_t>(omp_get_num_threads());
        const std::size_t begin = count * member / members;
        const std::size_t end = count * (member + 1) / members;
        try {
            if (begin < end)
                body(begin, end);
        } catch (...) {
#pragma omp critical(tovik_kernels_failure)
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace
#endif

void parallelFor(std::size_t count, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& body)
{
    if (count == 0)
        return;
#ifdef _OPENMP
    const std::size_t team = std::min<std::size_t>(threads(), count / std::max<std::size_t>(grain, 1));
    if (team > 1 && !omp_in_parallel()) {
        runOnPool(count, team, body);
        return;
    }
#else
    static_cast<void>(grain);
#endif
    // A build without OpenMP (clang's fuzzing build, which lacks its runtime) runs every loop here.
    body(0, count);
}

} // namespace tovik::whisper::kernels
