// Stretches of the sign-in film played as the window plays them (as BM_GalleryBusiestFrame
// does, at 2x over a kept surface), for the frames that fade or roll pieces rather than turn
// a window: the command scene's chat fading in with its rewrite, a window at rest, and the
// phrase rolling along its arc. Each stretch is played once to fill the kept images, then counted over five
// plays: each frame's least time over them (on a shared machine one play's single worst frame says more of
// the neighbours than of the film), the busiest of those and their mean, with the single worst beside them.
// A frame's time is the whole process's CPU time: Qt's raster engine blends large fills on its
// pool threads, which the drawing thread's own clock leaves out.
// FADE_FRAMES=1 prints each counted frame's time (its
// layout, comparison and paint apart); FADE_PROBE=<seconds into the scene> lists that frame's
// nodes with their own paint times, and each changed rectangle's time alone.
// Run: taskset -c 0 build/bench/bench_onboarding_fade

#include "bench_program.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/onboarding/sign_in_gallery.h"
#include "support/test_support.h"
#include "frame_times.h"
#include "thread_cpu.h"
#include "ui/render/damage.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/time/time_source.h"

using namespace tovik;

namespace {

// Plays the film's frames of `scene` from `from` to `to` seconds into it, from a few frames
// before (uncounted), so that the first counted frame repaints what changed since the last.
void playStretch(benchmark::State& state, int scene, double from, double to)
{
    const QRectF rect(0, 0, 800, 844);
    const double scale = 2;
    ui::ManualTimeSource clock(0);
    ui::Runtime runtime(&clock);
    const ui::Environment env;
    QImage surface = ui::makeSurface(QSize(int(rect.width() * scale), int(rect.height() * scale)));
    const bool print = qEnvironmentVariableIsSet("FADE_FRAMES");
    const std::optional<QString> dump =
        qEnvironmentVariableIsSet("FADE_DUMP") ? std::optional(qEnvironmentVariable("FADE_DUMP")) : std::nullopt;
    double worstSingle = 0;
    // Each counted frame's least time over the plays, by its place in the stretch.
    bench::LeastFrameTimes least;
    double clockAt = 0;
    // FADE_PROBE=<seconds into the scene> lists that frame's nodes and rectangles (last play).
    const bool probing = qEnvironmentVariableIsSet("FADE_PROBE");
    const double probeAt = probing ? qEnvironmentVariable("FADE_PROBE").toDouble() : 0;
    // FADE_PLAYS sets how many plays (for a profile).
    const int plays = qEnvironmentVariableIsSet("FADE_PLAYS") ? qEnvironmentVariableIntValue("FADE_PLAYS") : 6;
    for (auto _ : state)
        for (int play = 0; play < plays; ++play) {
            ui::Placed before;
            std::size_t index = 0;
            for (int frame = 0; frame * (1.0 / 30) < onboarding::filmLength; ++frame) {
                const auto [s, t] = onboarding::locateScene(frame * (1.0 / 30));
                if (s != scene || t < from - 0.1 || t > to)
                    continue;
                clockAt += 1.0 / 30;
                clock.set(clockAt);
                const double start = bench::processCpuMs();
                ui::Placed placed = ui::layoutRoot(onboarding::galleryPanel(s, t), rect, runtime, env);
                const double laid = bench::processCpuMs();
                const std::optional<QRegion> changed =
                    before.node ? ui::damage::between(before, placed, scale, surface.size()) : std::nullopt;
                const double compared = bench::processCpuMs();
                if (!changed) {
                    ui::paintTree(surface, placed, scale, runtime, Qt::transparent);
                    ui::damage::remember(placed);
                } else if (!changed->isEmpty()) {
                    ui::damage::repaint(surface, *changed, placed, scale, runtime, Qt::transparent);
                }
                benchmark::DoNotOptimize(surface.constBits());
                const double painted = bench::processCpuMs();
                std::swap(before, placed);
                placed = ui::Placed();
                const double took = bench::processCpuMs() - start;
                if (probing && changed && play == plays - 1 && std::abs(t - probeAt) < 0.5 / 30)
                    bench::probeRepaint(surface, *changed, before, runtime, scale);
                // FADE_DUMP=<folder> writes each counted frame of the second play as painted over the
                // kept surface and as rendered whole, to compare builds.
                if (dump && play == 1 && t >= from) {
                    const QString name = QStringLiteral("%1/s%2-%3").arg(*dump).arg(s).arg(int(std::round(t * 1000)), 4, 10, QChar(u'0'));
                    surface.save(name + QStringLiteral("-kept.png"));
                    ui::renderImage(onboarding::galleryPanel(s, t), {.scale = 2, .size = ui::ProposedSize{800.0, 844.0}})
                        .save(name + QStringLiteral("-whole.png"));
                }
                if (play == 0 || t < from)
                    continue;
                if (print) {
                    double area = 0;
                    if (changed)
                        for (const QRect& r : *changed)
                            area += double(r.width()) * r.height();
                    const QRect box = changed ? changed->boundingRect() : QRect();
                    std::fprintf(stderr, "scene %d t %.3f %.3f ms [lay %.2f cmp %.2f paint %.2f]  %s %.0f%% rows %d-%d\n", s, t, took, laid - start, compared - laid, painted - compared, changed ? "part" : "whole",
                                 100 * area / (surface.width() * surface.height()), box.top(), box.bottom());
                }
                least.note(index++, t, took);
                worstSingle = std::max(worstSingle, took);
            }
        }
    const auto [worst, worstAt] = least.busiest();
    state.counters["busiest_frame_ms"] = worst;
    state.counters["busiest_at_s"] = worstAt;
    state.counters["busiest_single_ms"] = worstSingle;
    state.counters["mean_frame_ms"] = least.mean();
}

void BM_ChatFade(benchmark::State& state)
{
    playStretch(state, 5, 4.25, 4.8);
}
BENCHMARK(BM_ChatFade)->Iterations(1)->Unit(benchmark::kMillisecond);

// A window at rest over the team chat scene: its caret blinks and its message lands.
void BM_WindowAtRest(benchmark::State& state)
{
    playStretch(state, 0, 0.9, 4.4);
}
BENCHMARK(BM_WindowAtRest)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PhraseArc(benchmark::State& state)
{
    playStretch(state, 4, 0.9, 4.0);
}
BENCHMARK(BM_PhraseArc)->Iterations(1)->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv);
}
