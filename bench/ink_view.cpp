// The ink view drawn on the processor: one frame of ink at 2x for the pill's body
// (240 × 60 points) and for a large card (720 × 420), laid out and drawn as a frame.
// Goal: a frame well inside 1/60 s, so the ink keeps its frame rate on one core.
// Run: build/bench/bench_ink_view

#include "bench_program.h"
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/components/ink_view.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"

using namespace tovik::components;
using namespace tovik::ui;

namespace {

void inkFrames(benchmark::State& state, QSizeF size)
{
    const double scale = 2;
    QImage image = makeSurface((size * scale).toSize());
    Runtime runtime;
    Environment env;
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        env.motionTime = t; // a new moment each frame
        const InkView ink{InkPalettes::storyteller(), 0.4f, 1, 0.6, 60, false, [] { return 0.5f; }, 0};
        const Placed placed = layoutRoot(ink.body(), QRectF(QPointF(), size), runtime, env);
        paintTree(image, placed, scale, runtime, Qt::transparent);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_InkFramePill2x(benchmark::State& state)
{
    inkFrames(state, {240, 60});
}
BENCHMARK(BM_InkFramePill2x)->Unit(benchmark::kMillisecond);

void BM_InkFrameCard2x(benchmark::State& state)
{
    inkFrames(state, {720, 420});
}
BENCHMARK(BM_InkFrameCard2x)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv, {.isolatedFolders = false});
}
