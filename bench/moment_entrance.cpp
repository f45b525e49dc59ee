// A moment card's entrance on a real X display without a compositor (Xvfb, as on i3 or openbox
// without picom): the card is shown, its 2.9 s entrance plays on the program's own clock, then it
// is dismissed and hidden. Per entrance: the input-shape updates sent to the window system, the
// frames painted, the main thread's CPU per event-loop turn (mean and longest), and the wall
// time spent in the calls to the window system that may wait on the server.
// With TOVIK_BENCH_MARKS=1 each entrance is bracketed by the interning of a named atom
// ("TOVIK_BENCH_ENTRANCE_<n>" / "..._END_<n>"), so a protocol trace (xtrace) can be cut by entrance.
// One entrance before the measured ones makes the window and starts the connections.
// Run: xvfb-run -a -s '-screen 0 1600x1000x24' taskset -c 2 build/bench/bench_moment_entrance

#include "bench_program.h"
#include "thread_cpu.h"
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "app/celebrations/pop_controller.h"
#include "core/seals/badges.h"
#include "platform/screens/screens.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"
#include "ui/host/window_shape.h"

#include <X11/Xlib.h>

using namespace tovik;

namespace {

// The wall time a call takes, waits on the server included.
template <typename Call>
auto timed(double& ms, Call call)
{
    QElapsedTimer wall;
    wall.start();
    struct Add {
        double& ms;
        QElapsedTimer& wall;
        ~Add() { ms += double(wall.nsecsElapsed()) / 1e6; }
    } add{ms, wall};
    return call();
}

// The system's screens, counting the input-shape updates that reach it and timing the calls
// that may wait on the server.
class CountingScreens final : public platform::Screens {
public:
    QPoint pointer() const override { return system().pointer(); }
    QList<platform::ScreenInfo> screens() const override { return system().screens(); }
    bool reduceMotion() const override
    {
        return timed(motionMs, [] { return system().reduceMotion(); });
    }
    bool compositing() const override { return system().compositing(); }
    void pinFloating(QWidget* panel) override
    {
        timed(pinMs, [&] { system().pinFloating(panel); });
    }
    void limitInput(QWidget* panel, const QRegion& region) override
    {
        ++updates;
        timed(inputMs, [&] { system().limitInput(panel, region); });
    }
    void reset()
    {
        updates = 0;
        inputMs = motionMs = pinMs = 0;
    }
    int updates = 0;
    double inputMs = 0;
    mutable double motionMs = 0;
    double pinMs = 0;

private:
    static Screens& system() { return Screens::system(); }
};

// Counts the paints of the card's host.
class PaintCounter final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// A mark in the protocol stream, on a connection of the bench's own.
void mark(const QByteArray& name)
{
    static Display* d = qEnvironmentVariable("TOVIK_BENCH_MARKS") == u"1" ? XOpenDisplay(nullptr) : nullptr;
    if (!d)
        return;
    XInternAtom(d, name.constData(), False);
}

// Turns the event loop for `seconds`, timing each turn's main-thread CPU.
void turn(double seconds, double& cpu, double& longest, int& turns)
{
    QElapsedTimer wall;
    wall.start();
    // Wakes a loop with nothing to do, so the turns end on time.
    QTimer tick;
    tick.start(10);
    while (wall.elapsed() < seconds * 1000) {
        const double begun = bench::threadCpuMs();
        QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const double took = bench::threadCpuMs() - begun;
        cpu += took;
        longest = std::max(longest, took);
        ++turns;
    }
}

void BM_MomentEntranceX11(benchmark::State& state)
{
    if (QGuiApplication::platformName() != u"xcb") {
        state.SkipWithError("needs an X display (QT_QPA_PLATFORM=xcb)");
        return;
    }
    ui::setDesktopComposites([] { return platform::Screens::system().compositing(); });
    CountingScreens screens;
    PopController pop(&screens);
    PaintCounter painted;
    pop.panel().host().installEventFilter(&painted);
    const Moment moment = Moment::seals(QStringList{Badges::all().first().id});
    double cpu = 0, longest = 0;
    int turns = 0, entrances = 0;
    // One entrance first, unmeasured: the window's making, the connections' start, the atoms.
    pop.show(moment);
    turn(3.0, cpu, longest, turns);
    pop.dismiss(true);
    turn(0.4, cpu, longest, turns);
    cpu = longest = 0;
    turns = 0;
    screens.reset();
    painted.paints = 0;
    for (auto _ : state) {
        mark("TOVIK_BENCH_ENTRANCE_" + QByteArray::number(entrances));
        pop.show(moment);
        turn(3.0, cpu, longest, turns);
        mark("TOVIK_BENCH_END_" + QByteArray::number(entrances));
        pop.dismiss(true);
        turn(0.4, cpu, longest, turns);
        ++entrances;
    }
    ui::setDesktopComposites({});
    state.counters["composites"] = platform::Screens::system().compositing() ? 1 : 0;
    state.counters["shape_updates"] = double(screens.updates) / entrances;
    state.counters["frames"] = double(painted.paints) / entrances;
    state.counters["turn_ms"] = turns ? cpu / turns : 0;
    state.counters["longest_turn_ms"] = longest;
    state.counters["main_ms_per_entrance"] = cpu / entrances;
    // Wall time on the main thread, per entrance, in the calls to the window system.
    state.counters["input_shape_ms"] = screens.inputMs / entrances;
    state.counters["motion_ms"] = screens.motionMs / entrances;
    state.counters["pin_ms"] = screens.pinMs / entrances;
}
BENCHMARK(BM_MomentEntranceX11)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    return tovik::bench::runBenchmarks(argc, argv, {.offscreen = false});
}
