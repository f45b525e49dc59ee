// The work the main window's reload does over a generated history (30 dictations a day,
// newest first) in a history file: reading the lean insights rows as the main model does
// (DictationStore::insightsRows), digesting them once, then the snapshot for the four
// ranges, the Home facts, the seal evaluation, every monthly recap and the celebration facts
// over that digest (the seal rows are judged once, where first asked for), each phase timed
// on its own; total_ms is their sum. The goal is
// under 1 s at 50,000 dictations on one core (run it under `taskset -c 0`), growing
// near-linearly from 10,000 to 100,000.
#include "thread_cpu.h"
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimeZone>
#include <ctime>
#include <map>

#include "core/insights/calendar.h"
#include "core/insights/home_facts.h"
#include "core/insights/month_recap.h"
#include "core/insights/record_digest.h"
#include "core/insights/snapshot_computation.h"
#include "core/seals/badges.h"
#include "core/seals/celebrations.h"
#include "core/store/dictation_store.h"
#include "core/store/insights_read.h"
#include "fakes/history_generator.h"
#include "generated_history.h"

using namespace tovik;

using tovik::bench::threadCpuMs;

namespace {

// The history file of `size` generated dictations.
const QString& history(int size)
{
    static std::map<int, QString> made;
    auto it = made.find(size);
    if (it == made.end()) {
        test::HistoryOptions options;
        options.seed = 7;
        options.end = QDateTime(QDate(2026, 3, 18), QTime(18, 0), QTimeZone("Europe/Berlin"));
        options.zoneId = QStringLiteral("Europe/Berlin");
        options.perDay = 30;
        options.days = int(size / (options.perDay * (1 - options.missedDayShare)));
        QList<DictationRecord> records = test::generateHistory(options);
        if (records.size() > size)
            records.resize(size);
        it = made.emplace(size, bench::writeHistoryFile(records, QStringLiteral("insights-%1.sqlite").arg(size))).first;
    }
    return it->second;
}

void reload(benchmark::State& state)
{
    const int size = int(state.range(0));
    DictationStore store(history(size));
    QList<InsightsRow> records;
    const Calendar calendar(QStringLiteral("Europe/Berlin"));
    const QDateTime now = QDateTime(QDate(2026, 3, 18), QTime(18, 30), QTimeZone("Europe/Berlin"));
    const QStringList dictionary{QStringLiteral("Tovik"), QStringLiteral("GitHub"), QStringLiteral("Anna")};
    // Each phase in wall time and in the thread's own CPU time: on a shared machine the
    // second is what the work costs.
    std::map<std::string, double> phases;
    QElapsedTimer clock;
    const auto phase = [&](const char* name, auto&& work) {
        const double cpu = threadCpuMs();
        clock.restart();
        benchmark::DoNotOptimize(work());
        phases[name + std::string("_ms")] += double(clock.nsecsElapsed()) / 1e6;
        phases[name + std::string("_cpu_ms")] += threadCpuMs() - cpu;
    };
    for (auto _ : state) {
        phase("read", [&] { return records = store.insightsRows(size); });
        std::optional<InsightsEngine::HistoryDigest> digest;
        phase("digest", [&] { return &digest.emplace(records, calendar); });
        InsightsSnapshot snapshot;
        phase("snapshot", [&] { return snapshot = InsightsEngine::compute(*digest, dictionary, now, calendar); });
        phase("home", [&] { return InsightsEngine::homeFacts(*digest, snapshot, std::nullopt, now, calendar); });
        QList<BadgeState> states;
        phase("seals", [&] { return states = Badges::evaluateRows(digest->sealRows(), now, calendar); });
        phase("recaps", [&] { return InsightsEngine::recaps(*digest, states, now, calendar); });
        phase("facts", [&] { return Celebrations::factsOfRows(digest->sealRows(), std::nullopt, calendar); });
    }
    state.counters["records"] = double(records.size());
    double total = 0, totalCpu = 0;
    for (const auto& [name, sum] : phases) {
        state.counters[name] = sum / double(state.iterations());
        (name.ends_with("_cpu_ms") ? totalCpu : total) += sum / double(state.iterations());
    }
    state.counters["total_ms"] = total;
    state.counters["total_cpu_ms"] = totalCpu;
}

} // namespace

BENCHMARK(reload)->Arg(10'000)->Arg(25'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
