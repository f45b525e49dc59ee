// The modal card over a window (a confirmation over a plain page, 1440 x 900 points at 2x,
// shown as the main window is): its first frame, and the frames of its entrance with the
// clock moved a 60th of a second a frame, in milliseconds of the whole process's CPU per
// frame (every thread counted). TOVIK_BAKED_SHADOWS=0 draws the card's shadow plainly.
// Run: taskset -c 0 build/bench/bench_modal_card

#include "bench_program.h"
#include "thread_cpu.h"
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/components/confirm_modal.h"
#include "app/components/modal_presentation.h"
#include "support/test_support.h"
#include "ui/draw/shape.h"
#include "ui/host/view_host.h"
#include "ui/time/time_source.h"

using namespace tovik;
using namespace tovik::ui;

namespace {

void BM_ModalEntrance(benchmark::State& state)
{
    ManualTimeSource clock(1);
    bool shown = false;
    const Binding<bool> presented{[&shown] { return shown; }, [&shown](const bool& on) { shown = on; }};
    ViewHost host([&] {
        const View page = ColorView(Color::rgb(236, 238, 240)).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        return components::modalHost(components::premiumModal(page, presented, true, [] {
            components::ConfirmModal modal;
            modal.title = QStringLiteral("Delete this dictation?");
            modal.message = QStringLiteral("It is removed from your history on this computer.");
            modal.confirm = QStringLiteral("Delete");
            modal.cancel = QStringLiteral("Cancel");
            modal.destructive = true;
            return modal.body();
        }));
    });
    host.setTimeSource(&clock);
    host.resize(1440, 900);
    host.renderNow();
    constexpr int kFrames = 30;
    double first = 0, entrance = 0, worst = 0;
    for (auto _ : state) {
        shown = true;
        host.invalidate();
        double start = bench::processCpuMs();
        host.renderNow();
        first += bench::processCpuMs() - start;
        for (int i = 0; i < kFrames; ++i) {
            clock.advance(1.0 / 60);
            host.invalidate();
            start = bench::processCpuMs();
            host.renderNow();
            const double took = bench::processCpuMs() - start;
            entrance += took;
            worst = std::max(worst, took);
        }
        // Closed again, out of the clock.
        shown = false;
        host.invalidate();
        for (int i = 0; i < kFrames; ++i) {
            clock.advance(1.0 / 60);
            host.invalidate();
            host.renderNow();
        }
    }
    const double n = double(state.iterations());
    state.counters["first_frame_ms"] = first / n;
    state.counters["entrance_frame_ms"] = entrance / n / kFrames;
    state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_ModalEntrance)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    return tovik::bench::runBenchmarks(argc, argv);
}
