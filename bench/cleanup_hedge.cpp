// Time from the cleanup request to the cleaned text, against a model server with a heavy
// tail: nine answers in ten start within 0.2 to 0.45 s, one in ten only after 4 s. Each
// dictation goes through the cleaner with the OpenAI provider over the local fake server,
// on the real clock, in three set-ups run one after the other:
//   hedge      the cleaner as shipped with the cap on: a second identical request after
//              0.7 s, local rules at 1.5 s;
//   no hedge   the same 1.5 s deadline, no second request;
//   no limit   no hedge and a 10 s deadline: how long the model alone takes.
// The goal is a 95th percentile within the 1.5 s cap with the hedge, with model text.
// Arguments after Google Benchmark's own: the number of dictations per set-up (100).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

#include "core/cleanup/cleaner.h"
#include "core/cleanup/cleanup_registry.h"
#include "core/cleanup/model_endpoints.h"
#include "core/settings/tovik_settings.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_model_endpoints.h"
#include "support/test_support.h"

using namespace tovik;

namespace {

constexpr double slowShare = 0.1;
constexpr int slowMs = 4000;
constexpr int quickMinMs = 200;
constexpr int quickMaxMs = 450;

int dictations = 100;

struct Figures {
    double p50 = 0;
    double p95 = 0;
    double modelShare = 0; // dictations whose text came from the model
    double hedgedShare = 0;
};

std::map<std::string, Figures> figures;

// The heavy-tailed model: each request draws its own delay.
class TailServer {
public:
    TailServer()
    {
        m_server.on("POST", QStringLiteral("/v1/responses"), [this](const fakes::RecordedRequest&) {
            const int first = nextDelay();
            return fakes::Reply::events(fakes::openAIAnswer(
                {QStringLiteral("The plan"), QStringLiteral(" for today"), QStringLiteral(" is simple.")},
                {640, 512, 6}, false, first));
        });
        TovikSettings::defaults().setString(ModelEndpoints::openAIBaseURLKey, m_server.url().toString());
    }

private:
    int nextDelay()
    {
        std::lock_guard guard(m_lock);
        if (m_random.generateDouble() < slowShare)
            return slowMs;
        return quickMinMs + int(m_random.bounded(quickMaxMs - quickMinMs));
    }

    fakes::FakeHttpServer m_server;
    std::mutex m_lock;
    QRandomGenerator m_random{20260316};
};

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const double rank = p / 100.0 * double(values.size() - 1);
    const auto low = std::size_t(rank);
    const auto high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (rank - double(low));
}

// Sets the tunables for the setup; returns its cap.
std::optional<double> configure(Cleaner& cleaner, const std::string& setup)
{
    if (setup == "hedge")
        return 1.5;
    if (setup == "no hedge") {
        cleaner.baseDeadline = 1.5;
        cleaner.baseHedge = 1000;
    } else {
        cleaner.baseDeadline = 10;
        cleaner.baseHedge = 1000;
    }
    return std::nullopt;
}

void BM_Cleanup(benchmark::State& state, std::string setup)
{
    Cleaner::Input input;
    input.transcript.text = QStringLiteral("um so the plan for today is simple we ship the build and then we write the notes");
    for (auto _ : state) {
        Cleaner cleaner(Providers::cleanup(QStringLiteral("openai/gpt-6-luna+fast")));
        input.cap = configure(cleaner, setup);
        std::vector<double> seconds;
        int fromModel = 0;
        int hedged = 0;
        QElapsedTimer all;
        all.start();
        for (int i = 0; i < dictations; ++i) {
            QElapsedTimer timer;
            timer.start();
            const Cleaner::Result result = cleaner.clean(input);
            seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
            fromModel += result.path == Cleaner::Path::llm ? 1 : 0;
            hedged += result.hedged ? 1 : 0;
        }
        state.SetIterationTime(double(all.nsecsElapsed()) / 1e9);
        Figures f{percentile(seconds, 50), percentile(seconds, 95), double(fromModel) / dictations,
                  double(hedged) / dictations};
        figures[setup] = f;
        state.counters["p50_ms"] = f.p50 * 1000;
        state.counters["p95_ms"] = f.p95 * 1000;
        state.counters["model_pct"] = f.modelShare * 100;
        state.counters["hedged_pct"] = f.hedgedShare * 100;
    }
}

void summarise()
{
    std::printf("\nRequest to cleaned text, %d dictations each (%.0f%% of answers %d ms late):\n", dictations,
                slowShare * 100, slowMs);
    std::printf("%-10s %9s %9s %13s %9s\n", "set-up", "p50 (s)", "p95 (s)", "model text", "hedged");
    for (const char* setup : {"hedge", "no hedge", "no limit"}) {
        const Figures& f = figures[setup];
        std::printf("%-10s %9.3f %9.3f %12.0f%% %8.0f%%\n", setup, f.p50, f.p95, f.modelShare * 100,
                    f.hedgedShare * 100);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        dictations = std::max(20, std::atoi(argv[1]));
    test::isolateUserFolders();
    qputenv("OPENAI_API_KEY", "sk-bench-0123456789abcdef");
    TailServer server;

    for (const std::string setup : {"hedge", "no hedge", "no limit"})
        benchmark::RegisterBenchmark(("Cleanup/" + setup).c_str(), BM_Cleanup, setup)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summarise();
    return 0;
}
