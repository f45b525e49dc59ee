// The onboarding window: its first frame as "--onboarding" opens it (the model made and
// the sign-in screen laid out and drawn at 1440 x 900, 2x), the first frame of every setup
// screen switched to, the sign-in gallery's busiest frame over the whole 32.5 s film at
// 2x (with every thread's CPU per frame), the settings guide's busiest frame at 2x (rendered
// fresh, and played over a kept surface as its window plays it), how long after a key press the key test's
// keycap is drawn lit, and the practice count of a saved dictation over a history of
// 50,000 dictations. Times are the thread's CPU time.
// Run: taskset -c 0 build/bench/bench_onboarding_window

#include "bench_program.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScopeGuard>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "app/onboarding/film_ahead.h"
#include "app/onboarding/key_test.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_view.h"
#include "app/onboarding/settings_guide.h"
#include "app/onboarding/sign_in_gallery.h"
#include "app/onboarding/permissions_model.h"
#include "core/account/account.h"
#include "core/store/dictation_store.h"
#include "generated_history.h"
#include "support/test_support.h"
#include "thread_cpu.h"
#include "ui/host/view_host.h"
#include "ui/render/damage.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/time/time_source.h"
#include "ui/draw/turned_image.h"
#include "ui/view/draw_profile.h"

using namespace tovik;

namespace {

PermissionsModel quietPermissions()
{
    return PermissionsModel({[] { return Permissions::Status::granted; }, [] { return false; }, [] { return true; }});
}

OnboardingModel::Report noReport()
{
    return [](const QString&, const QString&, const std::optional<QString>&) {};
}

void quiet(OnboardingModel& model)
{
    model.setScenario({.devices = QList<AudioInputDevice>{{1, QStringLiteral("builtin"), QStringLiteral("Built-in"), true, false}},
                       .micLevel = 0.4f});
}

void BM_OnboardingFirstFrame(benchmark::State& state)
{
    Account account;
    PermissionsModel permissions = quietPermissions();
    double worst = 0;
    for (auto _ : state) {
        const double start = bench::threadCpuMs();
        OnboardingModel model(OnboardingModel::firstRunSteps(false, false, true), account, permissions, true, noReport());
        ui::ViewHost host([&] { return OnboardingView(model); });
        host.resize(1440, 900);
        host.renderNow();
        worst = std::max(worst, bench::threadCpuMs() - start);
    }
    state.counters["first_frame_ms_max"] = worst;
}
BENCHMARK(BM_OnboardingFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ScreenFirstFrames(benchmark::State& state)
{
    Account account;
    PermissionsModel permissions = quietPermissions();
    OnboardingModel model(OnboardingModel::firstRunSteps(false, false, true), account, permissions, true, noReport());
    quiet(model);
    ui::ViewHost host([&] { return OnboardingView(model); });
    host.resize(1440, 900);
    host.renderNow();
    double worst = 0;
    QString worstStep;
    for (auto _ : state)
        for (OnboardingStep step : OnboardingSteps::allCases()) {
            const double start = bench::threadCpuMs();
            model.go(step);
            host.renderNow();
            const double took = bench::threadCpuMs() - start;
            if (took > worst) {
                worst = took;
                worstStep = OnboardingSteps::rawValue(step);
            }
        }
    state.counters["screen_first_frame_ms_max"] = worst;
    state.SetLabel(worstStep.toStdString());
}
BENCHMARK(BM_ScreenFirstFrames)->Iterations(5)->Unit(benchmark::kMillisecond);

// The film as the window plays it: each frame laid out, compared with the frame before and
// only what changed painted again over the kept 2x surface, as the host does (a whole paint
// when the comparison gives up). The clock the scene changes animate by is the film's.
// The busiest frame counts twice: over the first pass, where a still piece (a wash, a
// window's shadow, a prompt) is drawn into its kept image the first time it shows, and over
// the passes after it, the film as it plays on from then on. There a frame's cost is its least
// time over eight passes: on a shared machine one pass's single worst frame says more of the
// neighbours than of the film (the single worst is listed beside it). Beside them, the
// busiest frame rendered whole into a fresh image each time, as a snapshot renders.
//
// The frames of the later passes over 4 ms are counted by kind: a whole paint or a partial
// one, while a demo window turns in or out, while the last scene's chat fades back in, or
// neither (the times are the film's: a window swings in over its first 0.8 s and out over
// 0.5 s from when it leaves).
enum class FilmFrame { turning, fading, other };

FilmFrame filmFrameKind(int scene, double t)
{
    const double outAt = scene <= 3 ? 4.5 : scene == 5 ? 7.0 : -1;
    if (outAt > 0 && (t < 0.8 || (t >= outAt && t < outAt + 0.5)))
        return FilmFrame::turning;
    if (scene == 5 && t >= 4.29 && t < 4.74)
        return FilmFrame::fading;
    return FilmFrame::other;
}

// TOVIK_BENCH_PROBE=<seconds> (a list, comma between) splits those frames of the second pass:
// layout, comparison and paint timed apart, then the paint's nodes with their own times and
// each changed rectangle repainted alone.
std::vector<double> probeTimes()
{
    std::vector<double> at;
    for (const QString& part : qEnvironmentVariable("TOVIK_BENCH_PROBE").split(u',', Qt::SkipEmptyParts))
        at.push_back(part.toDouble());
    return at;
}

struct Split {
    double layout = 0, compare = 0, paint = 0;
};

// The film playing over a kept 2x surface, as the window's host paints it.
struct FilmPlayer {
    static constexpr double scale = 2;
    explicit FilmPlayer(QSizeF size = {800, 844}) : rect(QPointF(0, 0), size) {}
    const QRectF rect;
    ui::ManualTimeSource clock{0};
    ui::Runtime runtime{&clock};
    const ui::Environment env;
    QImage surface = ui::makeSurface(QSize(int(rect.width() * scale), int(rect.height() * scale)));
    ui::Placed before;
    // The window draws the film's coming frames ahead on a low-priority thread (TOVIK_BENCH_AHEAD=0:
    // not, as before it did).
    onboarding::FilmAhead ahead;
    const bool drawsAhead = !qEnvironmentVariableIsSet("TOVIK_BENCH_AHEAD") || qEnvironmentVariableIntValue("TOVIK_BENCH_AHEAD") != 0;

    // The rest of a frame's 1/30 s, which the window spends idle: the thread drawing ahead
    // runs then. The frames here follow each other at once, so it is given that time.
    void idleUntil(std::chrono::steady_clock::time_point frameBegun)
    {
        if (drawsAhead)
            ahead.waitDrawn(frameBegun + std::chrono::microseconds(33'333));
    }

    // Lays out, compares and paints one frame; says whether it was painted whole. The tree
    // replaced is freed within the frame (the host frees it as the next frame begins, if its
    // queued free has not run by then).
    bool play(int scene, double t, bool probe = false)
    {
        return playView(onboarding::galleryPanel(scene, t, drawsAhead ? &ahead : nullptr), probe, scene, t);
    }

    bool playView(const ui::View& view, bool probe = false, int scene = 0, double t = 0)
    {
        Split split;
        // The clock is read for the split alone, not inside every frame measured.
        const auto now = [probe] { return probe ? bench::threadCpuMs() : 0.0; };
        double begun = now();
        ui::Placed placed = ui::layoutRoot(view, rect, runtime, env);
        split.layout = now() - begun;
        begun = now();
        const std::optional<QRegion> changed = before.node ? ui::damage::between(before, placed, scale, surface.size()) : std::nullopt;
        split.compare = now() - begun;
        if (probe) {
            const QImage kept = surface.copy();
            begun = bench::threadCpuMs();
            ui::takeUprightTurnWork();
            ui::draw_profile::start();
            if (changed)
                ui::damage::repaint(surface, *changed, placed, scale, runtime, Qt::transparent);
            else
                ui::paintTree(surface, placed, scale, runtime, Qt::transparent);
            const ui::draw_profile::Tally tally = ui::draw_profile::stop();
            split.paint = bench::threadCpuMs() - begun;
            qint64 area = 0;
            for (const QRect& r : changed ? *changed : QRegion(surface.rect()))
                area += qint64(r.width()) * r.height();
            std::fprintf(stderr, "scene %d at %.3f s: layout %.2f, compare %.2f, paint %.2f ms; %s, %d rectangles, %.2f Mpx of %.2f\n",
                         scene, t, split.layout, split.compare, split.paint, changed ? "partial" : "whole",
                         changed ? int(changed->rectCount()) : 1, area / 1e6, surface.width() * surface.height() / 1e6);
            const ui::UprightTurnWork turned = ui::takeUprightTurnWork();
            std::fprintf(stderr, "  turn: %lld row runs, %.2f Mpx blended\n", turned.rows, turned.pixels / 1e6);
            for (const auto& [node, ms] : tally)
                if (ms >= 0.02)
                    std::fprintf(stderr, "    %-56s %.3f ms\n", node.c_str(), ms);
            if (changed)
                for (const QRect& r : *changed) {
                    surface = kept.copy();
                    begun = bench::threadCpuMs();
                    ui::damage::repaint(surface, QRegion(r), placed, scale, runtime, Qt::transparent);
                    std::fprintf(stderr, "  rect %d,%d %dx%d: %.2f ms\n", r.x(), r.y(), r.width(), r.height(), bench::threadCpuMs() - begun);
                }
            surface = kept;
        }
        if (!changed) {
            ui::paintTree(surface, placed, scale, runtime, Qt::transparent);
            ui::damage::remember(placed);
        } else if (!changed->isEmpty()) {
            ui::damage::repaint(surface, *changed, placed, scale, runtime, Qt::transparent);
        }
        benchmark::DoNotOptimize(surface.constBits());
        std::swap(before, placed);
        placed = ui::Placed();
        return !changed;
    }
};

void BM_GalleryBusiestFrame(benchmark::State& state)
{
    FilmPlayer film;
    // TOVIK_BENCH_PASSES=<n> plays n passes after the first (0: the first alone, as under callgrind).
    const int kLaterPasses = qEnvironmentVariableIsSet("TOVIK_BENCH_PASSES") ? qEnvironmentVariableIntValue("TOVIK_BENCH_PASSES") : 8;
    // The film's first frame is the window's (see BM_OnboardingFirstFrame): nothing is drawn
    // ahead of it. The first pass's busiest frame is also counted from the second frame on,
    // in thread time and in wall time (a frame may wait for a picture being drawn ahead).
    double firstPassWorst = 0, firstPassWorstLater = 0, firstPassWorstWall = 0, worstSingle = 0;
    int heldFrames = 0;
    // Qt may hand the blending of large fills and images to its thread pool, which the calling
    // thread's clock leaves out: the busiest frame of all threads is counted beside it.
    double worstAll = 0;
    int wholePaints = 0;
    // Each later frame's least time over the passes, with its place in the film.
    struct Played {
        double time = 0, ms = 1e9;
        int scene = 0;
        double t = 0;
        bool whole = false;
    };
    std::vector<Played> played;
    constexpr double kBudgetMs = 4;
    // BENCH_FILM_FRAMES=1 lists the first pass's frames over the budget and every later frame's
    // least time on stderr.
    const bool list = qEnvironmentVariableIntValue("BENCH_FILM_FRAMES") == 1;
    const std::vector<double> probes = probeTimes();
    // TOVIK_BENCH_PROBE_FIRST=1 probes the first pass's frames instead.
    const int probePass = qEnvironmentVariableIntValue("TOVIK_BENCH_PROBE_FIRST") == 1 ? 0 : 1;
    // Every thread's CPU over a pass, the idle time given to the thread drawing ahead included.
    double firstPassProcess = 0, laterProcess = 0;
    int firstPassFrames = 0, laterFrames = 0;
    for (auto _ : state)
        for (int pass = 0; pass <= kLaterPasses; ++pass)
            for (int frame = 0; frame * (1.0 / 30) < onboarding::filmLength; ++frame) {
                const double time = frame * (1.0 / 30);
                const double frameProcessStart = bench::processCpuMs();
                const auto countProcess = qScopeGuard([&] {
                    (pass == 0 ? firstPassProcess : laterProcess) += bench::processCpuMs() - frameProcessStart;
                    ++(pass == 0 ? firstPassFrames : laterFrames);
                });
                film.clock.set(pass * onboarding::filmLength + time);
                const auto [scene, t] = onboarding::locateScene(time);
                // A probed frame is split first, then painted as any other (its time then counts
                // the split too).
                const bool probe = pass == probePass && std::any_of(probes.begin(), probes.end(), [time](double p) { return std::abs(p - time) < 0.5 / 30; });
                const auto begun = std::chrono::steady_clock::now();
                const double start = bench::threadCpuMs();
                const double startAll = bench::processCpuMs();
                const bool whole = film.play(scene, t, probe);
                const double took = bench::threadCpuMs() - start;
                const double tookAll = bench::processCpuMs() - startAll;
                const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
                film.idleUntil(begun);
                if (pass == 0 && frame == 0 && film.drawsAhead) {
                    // The window holds the film's first frame until its opening is drawn ahead
                    // (SignInGallery): the frames it shows meanwhile are the first pass's too.
                    int held = 0;
                    film.ahead.mayStart(0);
                    while (!film.ahead.mayStart((held + 1) / 30.0)) {
                        const auto heldBegun = std::chrono::steady_clock::now();
                        const double heldStart = bench::threadCpuMs();
                        film.play(0, 0);
                        const double heldTook = bench::threadCpuMs() - heldStart;
                        film.idleUntil(heldBegun);
                        firstPassWorstLater = std::max(firstPassWorstLater, heldTook);
                        ++held;
                    }
                    heldFrames = held;
                }
                if (pass == 0) {
                    firstPassWorst = std::max(firstPassWorst, took);
                    if (frame > 0) {
                        firstPassWorstLater = std::max(firstPassWorstLater, took);
                        firstPassWorstWall = std::max(firstPassWorstWall, wall);
                    }
                    if (list && took > kBudgetMs)
                        std::fprintf(stderr, "first pass %6.3f s  scene %d  %s  %6.2f ms (%.2f ms wall)\n", time, scene, whole ? "whole" : "partial",
                                     took, wall);
                    continue;
                }
                if (pass == 1) {
                    played.push_back({time, took, scene, t, whole});
                    wholePaints += whole ? 1 : 0;
                }
                Played& p = played[std::size_t(frame)];
                p.ms = std::min(p.ms, took);
                worstSingle = std::max(worstSingle, took);
                worstAll = std::max(worstAll, tookAll);
            }
    int over[2][3] = {}; // [whole paint][kind]
    double worst = 0, at = 0;
    for (const Played& p : played) {
        const FilmFrame kind = filmFrameKind(p.scene, p.t);
        if (p.ms > kBudgetMs)
            ++over[p.whole ? 1 : 0][int(kind)];
        if (p.ms > worst) {
            worst = p.ms;
            at = p.time;
        }
        if (list)
            std::fprintf(stderr, "%6.3f s  scene %d  %-7s  %s  %6.2f ms\n", p.time, p.scene, p.whole ? "whole" : "partial",
                         (const char*[]){"turning", "fading", "other"}[int(kind)], p.ms);
    }
    // The same frames rendered whole into a fresh image, after a pass that fills the kept images
    // (TOVIK_BENCH_FRESH=0 leaves them out, as when the first pass is profiled alone).
    double worstFresh = 0;
    const int freshPasses = qEnvironmentVariableIsSet("TOVIK_BENCH_FRESH") && qEnvironmentVariableIntValue("TOVIK_BENCH_FRESH") == 0 ? 0 : 2;
    for (int pass = 0; pass < freshPasses; ++pass)
        for (int frame = 0; frame * (1.0 / 30) < onboarding::filmLength; ++frame) {
            const auto [scene, t] = onboarding::locateScene(frame * (1.0 / 30));
            const double start = bench::threadCpuMs();
            const QImage image = ui::renderImage(onboarding::galleryPanel(scene, t), {.scale = 2, .size = ui::ProposedSize{800.0, 844.0}});
            benchmark::DoNotOptimize(image.constBits());
            if (pass == 1)
                worstFresh = std::max(worstFresh, bench::threadCpuMs() - start);
        }
    state.counters["first_pass_process_ms_per_frame"] = firstPassProcess / std::max(1, firstPassFrames);
    state.counters["process_ms_per_frame"] = laterProcess / std::max(1, laterFrames);
    state.counters["first_pass_busiest_ms"] = firstPassWorst;
    state.counters["first_pass_busiest_after_first_ms"] = firstPassWorstLater;
    state.counters["first_pass_busiest_after_first_wall_ms"] = firstPassWorstWall;
    state.counters["first_frames_held"] = heldFrames;
    state.counters["busiest_frame_ms"] = worst;
    state.counters["busiest_at_s"] = at;
    state.counters["busiest_single_ms"] = worstSingle;
    state.counters["busiest_all_threads_ms"] = worstAll;
    state.counters["whole_paints"] = wholePaints;
    state.counters["fresh_image_busiest_ms"] = worstFresh;
    const char* kinds[3] = {"turning", "fading", "other"};
    for (int whole = 0; whole < 2; ++whole)
        for (int kind = 0; kind < 3; ++kind)
            state.counters[std::string("over4ms_") + (whole ? "whole_" : "partial_") + kinds[kind]] = over[whole][kind];
    if (!played.empty()) {
        std::vector<double> times;
        double sum = 0;
        for (const Played& p : played) {
            times.push_back(p.ms);
            sum += p.ms;
        }
        std::sort(times.begin(), times.end());
        state.counters["mean_frame_ms"] = sum / double(times.size());
        state.counters["p95_frame_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    }
}
BENCHMARK(BM_GalleryBusiestFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// Not a time: the kept surface after every frame of the film, most of them partial repaints,
// against the same frame painted whole onto a clear surface. A repaint that leaves a stale or
// a differently sampled pixel shows here: the largest channel difference and the pixels that
// differ, over the frames of the film and in the worst one.
void BM_GalleryPartialMatchesWhole(benchmark::State& state)
{
    FilmPlayer film;
    int worstDifference = 0, framesDiffering = 0, partialFrames = 0;
    qint64 pixelsDiffering = 0, worstFramePixels = 0;
    double worstAt = -1;
    for (auto _ : state)
        for (int frame = 0; frame * (1.0 / 30) < onboarding::filmLength; ++frame) {
            const double time = frame * (1.0 / 30);
            film.clock.set(time);
            const auto [scene, t] = onboarding::locateScene(time);
            if (film.play(scene, t))
                continue;
            ++partialFrames;
            QImage whole = ui::makeSurface(film.surface.size());
            ui::paintTree(whole, film.before, FilmPlayer::scale, film.runtime, Qt::transparent);
            int most = 0;
            qint64 pixels = 0;
            for (int y = 0; y < whole.height(); ++y) {
                const auto* a = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
                const auto* b = reinterpret_cast<const QRgb*>(film.surface.constScanLine(y));
                for (int x = 0; x < whole.width(); ++x)
                    if (a[x] != b[x]) {
                        ++pixels;
                        for (int shift = 0; shift < 32; shift += 8)
                            most = std::max(most, std::abs(int((a[x] >> shift) & 0xff) - int((b[x] >> shift) & 0xff)));
                    }
            }
            if (pixels == 0)
                continue;
            ++framesDiffering;
            pixelsDiffering += pixels;
            if (most > worstDifference || (most == worstDifference && pixels > worstFramePixels)) {
                worstDifference = most;
                worstFramePixels = pixels;
                worstAt = time;
            }
        }
    state.counters["partial_frames"] = partialFrames;
    state.counters["frames_differing"] = framesDiffering;
    state.counters["max_channel_difference"] = worstDifference;
    state.counters["pixels_differing"] = double(pixelsDiffering);
    state.counters["worst_frame_pixels"] = double(worstFramePixels);
    state.counters["worst_frame_at_s"] = worstAt;
}
BENCHMARK(BM_GalleryPartialMatchesWhole)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GuideBusiestFrame(benchmark::State& state)
{
    double worst[2] = {0, 0};
    for (auto _ : state)
        for (int pass = 0; pass < 2; ++pass)
            for (GuideStage stage : {GuideStage::accessibility, GuideStage::microphone})
                for (double t = 0; t < onboarding::guideLoop(stage); t += 1.0 / 30) {
                    const double start = bench::threadCpuMs();
                    const QImage image = ui::renderImage(SystemSettingsGuide(stage, t), {.scale = 2, .size = ui::ProposedSize{820.0, 844.0}});
                    benchmark::DoNotOptimize(image.constBits());
                    worst[pass] = std::max(worst[pass], bench::threadCpuMs() - start);
                }
    state.counters["first_pass_busiest_ms"] = worst[0];
    state.counters["busiest_frame_ms"] = worst[1];
}
BENCHMARK(BM_GuideBusiestFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The guide as its window plays it: each frame laid out in one runtime and repainted where it
// changed over the kept 2x surface. Every thread's CPU per frame beside the busiest frame.
void BM_GuidePlayed(benchmark::State& state)
{
    double worst[2] = {0, 0}, process[2] = {0, 0};
    int frames[2] = {0, 0};
    for (auto _ : state) {
        FilmPlayer guide(QSizeF(820, 844));
        for (int pass = 0; pass < 3; ++pass)
            for (GuideStage stage : {GuideStage::accessibility, GuideStage::microphone})
                for (double t = 0; t < onboarding::guideLoop(stage); t += 1.0 / 30) {
                    const int counted = std::min(pass, 1);
                    const double start = bench::threadCpuMs();
                    const double startAll = bench::processCpuMs();
                    guide.playView(SystemSettingsGuide(stage, t));
                    worst[counted] = std::max(worst[counted], bench::threadCpuMs() - start);
                    process[counted] += bench::processCpuMs() - startAll;
                    ++frames[counted];
                }
    }
    state.counters["first_pass_busiest_ms"] = worst[0];
    state.counters["busiest_frame_ms"] = worst[1];
    state.counters["first_pass_process_ms_per_frame"] = process[0] / std::max(1, frames[0]);
    state.counters["process_ms_per_frame"] = process[1] / std::max(1, frames[1]);
}
BENCHMARK(BM_GuidePlayed)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_KeycapLights(benchmark::State& state)
{
    Account account;
    PermissionsModel permissions = quietPermissions();
    OnboardingModel model({OnboardingStep::shortcut}, account, permissions, true, noReport());
    ui::ViewHost host([&] { return OnboardingView(model); });
    host.watch(&model, &OnboardingModel::changed);
    host.resize(1440, 900);
    host.renderNow();
    double worst = 0;
    bool down = false;
    for (auto _ : state) {
        down = !down;
        const double start = bench::threadCpuMs();
        model.keyTest().press(down);
        host.renderNow();
        worst = std::max(worst, bench::threadCpuMs() - start);
    }
    state.counters["press_to_frame_ms_max"] = worst;
}
BENCHMARK(BM_KeycapLights)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_PracticeCountOver50k(benchmark::State& state)
{
    const auto store = std::make_shared<DictationStore>(bench::generatedHistoryFile(50000));
    Account account;
    PermissionsModel permissions = quietPermissions();
    double worst = 0;
    for (auto _ : state) {
        OnboardingModel model({OnboardingStep::learnMessage}, account, permissions, true, noReport());
        model.controller = OnboardingController{.recent = [store](int limit) { return store->recent(limit); }};
        const double start = bench::threadCpuMs();
        model.dictationSaved();
        worst = std::max(worst, bench::threadCpuMs() - start);
    }
    state.counters["dictation_saved_ms_max"] = worst;
}
BENCHMARK(BM_PracticeCountOver50k)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv);
}
