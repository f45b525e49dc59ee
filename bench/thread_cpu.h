#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <ctime>

#include "ui/render/fill_thread.h"

namespace tovik::bench {

// The calling thread's own CPU time in milliseconds, with what the thread frames are
// painted on spent for it: on a loaded machine a turn's wall time also holds the time the
// thread waited for a core.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6 + double(ui::fill_thread::cpuNsForCaller()) / 1e6;
}

// The whole process's CPU time in milliseconds: Qt's raster engine hands the blending of
// large fills to its thread pool, whose time the calling thread's own clock leaves out.
inline double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs the event loop for a while as a shown window's loop runs, for what idles in it.
inline void runEventsFor(qint64 ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(500);
    }
}

} // namespace tovik::bench
