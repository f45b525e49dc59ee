// One frame of the animated pill at 2x, composed and drawn offscreen with its overlay:
// the busiest states (command mode waiting in its glow, then while the voice splits the
// glowing mark into beads, and an error note with its card and chip). Run: build/bench/bench_pill_frame

#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/pill/level_meter.h"
#include "app/pill/pill_model.h"
#include "app/pill/serious_pill_view.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"

using namespace tovik;
using namespace tovik::ui;

namespace {

SeriousClock commandVoice()
{
    SeriousClock c;
    c.blank = false;
    c.command = true;
    c.ink = PillInk::mint;
    c.voice = 1.5;
    return c;
}

SeriousClock errorNote()
{
    SeriousClock c;
    c.blank = false;
    c.voice = 1.5;
    c.release = 3.9;
    c.ending = SeriousClock::Ending{SeriousClock::Ending::Kind::error, PillFinish::inSync, 4.6};
    c.message = SeriousClock::Message::ofNote(PillNote::microphoneUnavailable());
    return c;
}

void drawFrames(benchmark::State& state, const SeriousClock& clock, double from)
{
    QImage image = makeSurface(QSize(800, 248));
    Runtime runtime;
    Environment env;
    PillModel model;
    model.serious = clock;
    LevelMeter meter;
    double t = from;
    for (auto _ : state) {
        t += 1.0 / 60;
        if (t > from + 0.6)
            t = from;
        env.motionTime = t;
        const View v = SeriousPillView(&model, &meter, false);
        const Placed placed = layoutRoot(v, QRectF(0, 0, 400, 124), runtime, env);
        paintTree(image, placed, 2, runtime, Qt::transparent);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PillCommandGlow2x(benchmark::State& state) { drawFrames(state, commandVoice(), 0.8); }
void BM_PillCommandVoice2x(benchmark::State& state) { drawFrames(state, commandVoice(), 1.5); }
void BM_PillErrorNote2x(benchmark::State& state) { drawFrames(state, errorNote(), 5.2); }
BENCHMARK(BM_PillCommandGlow2x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillCommandVoice2x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillErrorNote2x)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
