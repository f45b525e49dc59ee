#pragma once

// What the window benchmarks share: their program's start and the measure of a page at rest.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QObject>

#include "support/test_support.h"
#include "thread_cpu.h"
#include "ui/host/view_host.h"

namespace tovik::bench {

struct ProgramSetup {
    bool offscreen = true;       // draw into images, with no display
    bool isolatedFolders = true; // the user's own settings and data are never touched
};

// The whole main() of a benchmark program: the application made as `setup` asks, then the
// registered benchmarks run as the command line selects.
inline int runBenchmarks(int argc, char** argv, ProgramSetup setup = {})
{
    if (setup.offscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (setup.isolatedFolders)
        test::isolateUserFolders();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The host shown as the main window shows it, with nothing happening but what moves on it for
// ever, over the seconds of the state's argument (after its entrance): the share of a core the
// main thread (cpu_percent) and the whole process (process_cpu_percent, Qt's pool threads
// included) spend, and the frames. With `builds`, the count the host's view builder keeps is
// reported as whole_frames, the frames that laid out the whole window.
inline void measureAtRest(benchmark::State& state, ui::ViewHost& host, int* builds = nullptr)
{
    host.setSplitFrames(true);
    host.resize(1440, 900);
    host.show();
    int frames = 0;
    const QMetaObject::Connection counting = QObject::connect(&host, &ui::ViewHost::rendered, [&] { ++frames; });
    // The entrance (a page's second batch of rows, the stage) comes and goes.
    runEventsFor(1500);
    const qint64 ms = state.range(0) * 1000;
    for (auto _ : state) {
        frames = 0;
        if (builds)
            *builds = 0;
        const double start = threadCpuMs();
        const double process = processCpuMs();
        runEventsFor(ms);
        state.counters["cpu_percent"] = (threadCpuMs() - start) / double(ms) * 100;
        state.counters["process_cpu_percent"] = (processCpuMs() - process) / double(ms) * 100;
    }
    QObject::disconnect(counting);
    state.counters["frames"] = frames;
    if (builds)
        state.counters["whole_frames"] = *builds;
}

} // namespace tovik::bench
