// The Cabinet over a history of 50,000 dictations: the first frame after the click on the
// section (the window built, laid out and drawn, the facts asked for in the background),
// the facts themselves (computed off the main thread; reported apart), the Seals tab once
// its facts are in, one seal drawn at 136 points on a 2x screen, for every seal, and the
// moment card's busiest frames at 2x.
// Run: taskset -c 0 build/bench/bench_cabinet

#include "bench_program.h"
#include "granted_window.h"
#include "thread_cpu.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include "app/cabinet/cabinet_model.h"
#include "app/celebrations/moment_note.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/seal_art/rorivor_seal.h"
#include "app/seal_art/seal_view.h"
#include "core/account/account.h"
#include "core/insights/calendar.h"
#include "core/insights/milestones.h"
#include "core/seals/badges.h"
#include "core/seals/cabinet_facts.h"
#include "core/store/dictation_store.h"
#include "support/test_support.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"

using namespace tovik;
using tovik::bench::threadCpuMs;

namespace {

constexpr int kDictations = 50000;

bench::GrantedWindow& window()
{
    static bench::GrantedWindow w(kDictations);
    return w;
}

// From the click on the Cabinet to its first frame drawn, with the window on Home before.
void BM_CabinetFirstFrame(benchmark::State& state)
{
    bench::GrantedWindow& w = window();
    w.model->setSection(MainSection::home);
    ui::ViewHost host([&] { return MainView(*w.model, w.account, {}); });
    host.resize(1440, 900);
    host.renderNow();
    double worst = 0;
    for (auto _ : state) {
        w.model->setSection(MainSection::home);
        host.invalidate();
        host.renderNow();
        QElapsedTimer clock;
        clock.start();
        w.model->setSection(MainSection::cabinet);
        host.invalidate();
        host.renderNow();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_CabinetFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The Seals tab redrawn with its facts published (a tab switch or a new seal).
void BM_CabinetSealsFrame(benchmark::State& state)
{
    bench::GrantedWindow& w = window();
    w.model->setSection(MainSection::cabinet);
    ui::ViewHost host([&] { return MainView(*w.model, w.account, {}); });
    host.resize(1440, 900);
    host.renderNow();
    CabinetModel& cabinet = w.model->pages().cabinet;
    while (!cabinet.loaded())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        cabinet.setTab(QStringLiteral("Shelf"));
        host.renderNow();
        cabinet.setTab(QStringLiteral("Seals"));
        host.renderNow();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 2e9);
    }
}
BENCHMARK(BM_CabinetSealsFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The background work of a refresh: the newest 50,000 read, the facts computed.
void BM_CabinetFacts(benchmark::State& state)
{
    bench::GrantedWindow& w = window();
    const QList<BadgeState> states = w.model->badges();
    for (auto _ : state) {
        const QList<DictationRecord> records = w.store->recent(CabinetModel::readLimit);
        const CabinetFacts facts = CabinetFacts::compute(records, states, QDateTime::currentDateTimeUtc(), Calendar());
        benchmark::DoNotOptimize(facts.words);
    }
}
BENCHMARK(BM_CabinetFacts)->Unit(benchmark::kMillisecond)->Iterations(5);

// One seal at 136 points, 2x, earned look.
void BM_SealDrawing(benchmark::State& state)
{
    const Badge& badge = Badges::all().at(int(state.range(0)));
    QImage image(272, 272, QImage::Format_ARGB32_Premultiplied);
    ui::Environment env;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(2, 2);
        ui::GraphicsContext context(painter, 2, env);
        seal_art::drawSeal(context, badge.id, true, QSizeF(136, 136));
    }
    state.SetLabel(badge.id.toStdString());
}
BENCHMARK(BM_SealDrawing)->DenseRange(0, 17)->Unit(benchmark::kMicrosecond);

// One watch-face seal drawn whole by the layered renderer (83 layers for "everywhere"),
// nothing kept between draws, at 136 points on a 2x screen.
void BM_LayeredSeal(benchmark::State& state)
{
    static const char* const ids[] = {"monologue", "hundredth", "everywhere", "clean-take"};
    const QString id = QString::fromLatin1(ids[state.range(0)]);
    const bool locked = state.range(1) != 0;
    QImage image(272, 272, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(2 * 136.0 / 64, 2 * 136.0 / 64);
        seal_art::RorivorSeal::draw(id, locked, painter);
    }
    state.SetLabel(id.toStdString() + (locked ? " locked" : " earned"));
}
BENCHMARK(BM_LayeredSeal)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

// The moment card at the busiest moments of its entrance (everything moving at once:
// the card rising, the lines, the seal turning, the halo and the glint), laid out and
// drawn at 2x; the worst frame is reported, by the main thread's CPU time and by all the
// threads' (the raster engine's pool blends large fills).
void BM_PopCardFrame(benchmark::State& state)
{
    const Moment moments[] = {Moment::seals(QStringList{QStringLiteral("streak-30"), QStringLiteral("thousand")}),
                              Moment::book(Milestones::shelf().at(6)), Moment::profileReady(), Moment::update(214)};
    const char* const names[] = {"seal", "book", "map", "icon"};
    const MomentNoteContent content = MomentNoteContent::of(moments[state.range(0)], 12345, std::nullopt);
    const double times[] = {0.3, 0.5, 0.7, 0.9, 1.2, 1.5, 1.8, 2.2};
    // Once untimed: the fonts, the drawn seal and the card's shadow are made on the first.
    for (const double t : times)
        benchmark::DoNotOptimize(ui::renderImage(MomentNote{content, t, std::nullopt, false, {}, {}, {}}.body(), {.scale = 2}).width());
    double worst = 0, worstCpu = 0, worstAllCpu = 0, worstAt = 0;
    for (auto _ : state) {
        for (const double t : times) {
            QElapsedTimer clock;
            clock.start();
            const double cpu = threadCpuMs();
            const double allCpu = tovik::bench::processCpuMs();
            const QImage frame = ui::renderImage(MomentNote{content, t, std::nullopt, false, {}, {}, {}}.body(), {.scale = 2});
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            worstCpu = std::max(worstCpu, threadCpuMs() - cpu);
            worstAllCpu = std::max(worstAllCpu, tovik::bench::processCpuMs() - allCpu);
            if (ms > worst) {
                worst = ms;
                worstAt = t;
            }
            benchmark::DoNotOptimize(frame.width());
        }
    }
    state.counters["worst_ms"] = worst;
    state.counters["worst_cpu_ms"] = worstCpu;
    state.counters["worst_all_threads_cpu_ms"] = worstAllCpu;
    state.counters["worst_at_s"] = worstAt;
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_PopCardFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv);
}
