#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#ifdef _OPENMP
#include <omp.h>
#endif

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "core/whisper/kernels.h"
#include "core/whisper/kernels_isa.h"

namespace tovik::whisper::kernels {

namespace {

constexpr int mostThreads = 8;
// The smallest team a turn takes when the process may use two cores or more, however busy
// the machine: the load file counts the runnable threads of every core, also of those the
// process may not use, and on a machine whose cores were all busy with other work a team of
// one made the full window's encoder 2.4 times slower than a team of two, and a decoder
// step 2 times (a whole team of eight was what made a decode ten times slower).
constexpr int leastTeam = 2;

int coresAllowed()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

// The team of the turn under way (0: none is, and loops use the whole pool).
std::atomic<int> turnTeam = 0;

// Cores no other runnable thread of the machine is using now, as the kernel's load file
// counts them ("0.52 0.58 0.59 3/712 ..."; this thread is one of the runnable). A team larger
// than that waits at every step for members the scheduler has put aside: on a machine busy
// with other work, a whole team made a decode ten times slower than two threads did.
int coresFree()
{
    const int machine = std::max(1, int(sysconf(_SC_NPROCESSORS_ONLN)));
    const int file = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return machine;
    char text[128] = {};
    const ssize_t got = ::read(file, text, sizeof text - 1);
    ::close(file);
    int runnable = 0;
    const char* slash = got > 0 ? std::strchr(text, '/') : nullptr;
    if (!slash)
        return machine;
    const char* start = slash;
    while (start > text && start[-1] >= '0' && start[-1] <= '9')
        --start;
    runnable = std::atoi(start);
    return machine - std::max(0, runnable - 1);
}

} // namespace

void boundThreadWaits()
{
    // About twenty microseconds of spinning: enough to catch the next region of a decode
    // on an idle machine, short enough not to hold a core another program needs.
    if (!qEnvironmentVariableIsSet("OMP_WAIT_POLICY") && !qEnvironmentVariableIsSet("GOMP_SPINCOUNT"))
        qputenv("GOMP_SPINCOUNT", QByteArrayLiteral("20000"));
}

int threads()
{
    // OPENMP's own variable, when set, says how many the user (or a test run sharing the
    // machine with others) gives the engine.
    static const int count = [] {
        bool set = false;
        const int asked = qEnvironmentVariableIntValue("OMP_NUM_THREADS", &set);
        return std::clamp(set && asked > 0 ? asked : coresAllowed(), 1, std::min(mostThreads, coresAllowed()));
    }();
    return count;
}

void detail::usePool()
{
#ifdef _OPENMP
    // Each thread that starts a parallel region (ours or the matrix library's) carries its
    // own copy of OpenMP's thread count: it is set to the team of now before each.
    omp_set_num_threads(teamSize());
#endif
}

TurnLock takeTurn()
{
    static std::mutex turn;
    std::unique_lock<std::mutex> lock(turn);
    turnTeam = std::clamp(coresFree(), std::min(leastTeam, threads()), threads());
    detail::usePool();
    return TurnLock(std::move(lock));
}

TurnLock::~TurnLock()
{
    if (!m_lock.owns_lock())
        return;
    turnTeam = 0;
    detail::usePool();
}

int teamSize()
{
    const int team = turnTeam;
    return team > 0 ? team : threads();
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
    const std::size_t team = std::min<std::size_t>(teamSize(), count / std::max<std::size_t>(grain, 1));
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
