#pragma once

#include <ctime>

namespace tovik::bench {

// The calling thread's own CPU time in milliseconds: on a loaded machine a turn's wall
// time also holds the time the thread waited for a core.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The whole process's CPU time in milliseconds: Qt's raster engine hands the blending of
// large fills to its thread pool, whose time the calling thread's own clock leaves out.
inline double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace tovik::bench
