// The log's scrubbing of one line, which runs on the caller's thread for every line logged,
// over lines of 1 K to 1 M characters in three shapes: a long "tovik:" link (one run of letters and
// digits), ordinary log text, and text full of opening quotes that never close.
#include <benchmark/benchmark.h>

#include "core/log/log_scrub.h"

using namespace tovik;

namespace {

QString repeatedTo(const QString& head, const QString& piece, qsizetype size)
{
    QString text = head;
    text.reserve(size);
    while (text.size() < size)
        text += piece;
    text.truncate(size);
    return text;
}

QString line(int shape, qsizetype size)
{
    switch (shape) {
    case 0:
        return repeatedTo(QStringLiteral("Unknown link: tovik://invite?c="), QStringLiteral("A7kQ"), size);
    case 1:
        return repeatedTo(QString(),
                          QStringLiteral("Dictation 12 done in 1234 ms at 12:30:45, build 4321; wrote /home/ann/take.wav, "
                                         "asked https://api.example.com/v1/listen?x=1 for ann@example.com. "),
                          size);
    default:
        return repeatedTo(QStringLiteral("heard "), QStringLiteral("\u201copen \u2018quote "), size);
    }
}

const char* const shapes[] = {"link", "prose", "unclosed quotes"};

void measure(benchmark::State& state, QString (*scrubbing)(const QString&))
{
    const QString text = line(int(state.range(0)), state.range(1));
    state.SetLabel(shapes[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(scrubbing(text));
    state.SetBytesProcessed(state.iterations() * state.range(1));
}

// What the log does with a line: cut, then scrubbed.
void scrubWhole(benchmark::State& state)
{
    measure(state, &LogScrub::scrubWhole);
}

// The rules alone over the whole line: the time grows with the length, not its square.
void applyRules(benchmark::State& state)
{
    measure(state, &LogScrub::applyRules);
}

void sizes(benchmark::internal::Benchmark* bench)
{
    for (int shape = 0; shape < 3; ++shape)
        for (const qsizetype size : {1 << 10, 1 << 14, 1 << 17, 1 << 20})
            bench->Args({shape, size});
}

BENCHMARK(scrubWhole)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(applyRules)->Apply(sizes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
