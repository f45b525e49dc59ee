// One frame of the animated pill at 2x, composed and drawn offscreen with its overlay:
// the busiest states (command mode waiting in its glow, then while the voice splits the
// glowing mark into beads, and an error note with its card and chip). The panel cases
// draw the live pill the way its panel does on screen: the root view on a host at twice
// the scale, one rebuild, layout and paint per display frame of a virtual clock.
// Run: build/bench/bench_pill_frame (pin it to one core with taskset -c N)

#include "bench_program.h"
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/pill/level_meter.h"
#include "app/pill/pill_model.h"
#include "app/pill/pill_time.h"
#include "app/pill/pill_view.h"
#include "app/pill/serious_pill_view.h"
#include "core/concurrency/virtual_clock.h"
#include "ui/host/view_host.h"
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

// The live pill in its panel's host: the view reads the program's clock, so a virtual
// clock steps it one display frame (1/60 s) per iteration over 0.6 s of the state.
void panelFrames(benchmark::State& state, SeriousClock clock, double from)
{
    VirtualClock time;
    ScopedClock scoped(time);
    PillModel model;
    model.setParked(false);
    LevelMeter meter;
    ViewHost host([&] { return PillView{&model, &meter, false}.body(); });
    host.resize(400, 124);
    const auto restart = [&] {
        clock.start = pillTime() - from;
        model.serious = clock;
    };
    restart();
    // On a display (QT_QPA_PLATFORM=xcb) the host is a shown window and every frame is
    // painted through its paint event and flushed to the X server.
    const bool onScreen = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (onScreen) {
        host.show();
        QCoreApplication::processEvents();
    }
    int frame = 0;
    for (auto _ : state) {
        time.advance(1.0 / 60);
        if (++frame % 36 == 0)
            restart();
        host.invalidate();
        if (onScreen)
            host.repaint();
        else
            host.renderNow();
        benchmark::DoNotOptimize(host.image().constBits());
    }
    state.counters["scale"] = host.image().width() / 400.0;
}

void BM_PillCommandGlow2x(benchmark::State& state) { drawFrames(state, commandVoice(), 0.8); }
void BM_PillPanelCommandGlow2x(benchmark::State& state) { panelFrames(state, commandVoice(), 0.8); }
void BM_PillPanelCommandVoice2x(benchmark::State& state) { panelFrames(state, commandVoice(), 1.5); }
void BM_PillPanelErrorNote2x(benchmark::State& state) { panelFrames(state, errorNote(), 5.2); }
void BM_PillCommandVoice2x(benchmark::State& state) { drawFrames(state, commandVoice(), 1.5); }
void BM_PillErrorNote2x(benchmark::State& state) { drawFrames(state, errorNote(), 5.2); }
BENCHMARK(BM_PillCommandGlow2x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillCommandVoice2x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillErrorNote2x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillPanelCommandGlow2x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillPanelCommandVoice2x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillPanelErrorNote2x)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2"); // the panel's host paints at twice the scale, as on a HiDPI screen
    return tovik::bench::runBenchmarks(argc, argv, {.offscreen = false, .isolatedFolders = false});
}
