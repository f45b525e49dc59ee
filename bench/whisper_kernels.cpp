// The speech engine's kernels on the threads the process is given (run it under
// taskset -c 1,2 to see a 2-core machine): the encoder's f32 products (tiny's and base's fc1
// for a full 30 s window of 1500 frames and a 5 s one of 250) in GFLOP/s, and the decoder's
// half-precision matrix-vector products (the vocabulary projection of tiny and base, small's
// fc1) in ms per token for each instruction set the CPU has, with the weight bytes read per
// second. The row operations over an encoder's arrays come last.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/whisper/kernels.h"

using namespace tovik::whisper;
using kernels::Isa;

namespace {

std::vector<float> randomFloats(std::size_t count)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> values(count);
    for (float& v : values)
        v = value(random);
    return values;
}

// Forces the instruction set of the benchmark's first argument; false when the CPU lacks it.
bool useIsa(benchmark::State& state)
{
    const auto isa = static_cast<Isa>(state.range(0));
    kernels::forceIsa(isa);
    if (kernels::isa() != isa) {
        state.SkipWithError("not on this CPU");
        return false;
    }
    state.SetLabel(kernels::isaName(isa));
    return true;
}

void countThreads(benchmark::State& state)
{
    state.counters["threads"] = kernels::threads();
}

// Arguments: rows, in, out.
void linearF32(benchmark::State& state)
{
    const int m = int(state.range(0)), k = int(state.range(1)), n = int(state.range(2));
    const std::vector<float> x = randomFloats(std::size_t(m) * k), w = randomFloats(std::size_t(n) * k),
                             bias = randomFloats(n);
    std::vector<float> y(std::size_t(m) * n);
    const auto lock = kernels::takeTurn();
    for (auto _ : state) {
        kernels::linear(x.data(), m, k, w.data(), n, bias.data(), y.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["GFLOP/s"] =
        benchmark::Counter(2.0 * m * n * k / 1e9, benchmark::Counter::kIsIterationInvariantRate);
    countThreads(state);
}

// Arguments: instruction set, out, in, rows of x.
void halfLinear(benchmark::State& state)
{
    if (!useIsa(state))
        return;
    const int n = int(state.range(1)), k = int(state.range(2)), m = int(state.range(3));
    const std::vector<float> x = randomFloats(std::size_t(m) * k), wide = randomFloats(std::size_t(n) * k),
                             bias = randomFloats(n);
    std::vector<kernels::Half> w(wide.size());
    kernels::toHalf(wide, w.data());
    std::vector<float> y(std::size_t(m) * n);
    const auto lock = kernels::takeTurn();
    for (auto _ : state) {
        kernels::linear(x.data(), m, k, w.data(), n, bias.data(), y.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["weight_GB/s"] =
        benchmark::Counter(2.0 * n * k / 1e9, benchmark::Counter::kIsIterationInvariantRate);
    countThreads(state);
    kernels::forceIsa(Isa::avx512);
}

// Arguments: instruction set, rows, width.
void softmax(benchmark::State& state)
{
    if (!useIsa(state))
        return;
    const int rows = int(state.range(1)), width = int(state.range(2));
    const std::vector<float> in = randomFloats(std::size_t(rows) * width);
    std::vector<float> x = in;
    const auto lock = kernels::takeTurn();
    for (auto _ : state) {
        state.PauseTiming();
        x = in;
        state.ResumeTiming();
        kernels::softmax(x.data(), rows, width);
        benchmark::DoNotOptimize(x.data());
    }
    countThreads(state);
    kernels::forceIsa(Isa::avx512);
}

// Arguments: instruction set, count.
void gelu(benchmark::State& state)
{
    if (!useIsa(state))
        return;
    const std::vector<float> in = randomFloats(std::size_t(state.range(1)));
    std::vector<float> x = in;
    const auto lock = kernels::takeTurn();
    for (auto _ : state) {
        // Fresh values each time: gelu over its own output would shrink them to subnormals.
        state.PauseTiming();
        x = in;
        state.ResumeTiming();
        kernels::gelu(x.data(), x.size());
        benchmark::DoNotOptimize(x.data());
    }
    countThreads(state);
    kernels::forceIsa(Isa::avx512);
}

void encoderShapes(benchmark::internal::Benchmark* bench)
{
    for (const int rows : {1500, 250}) {
        bench->Args({rows, 384, 1536});
        bench->Args({rows, 512, 2048});
    }
}

void decoderShapes(benchmark::internal::Benchmark* bench)
{
    for (const Isa isa : {Isa::plain, Isa::avx2, Isa::avx512}) {
        bench->Args({int(isa), 51865, 384, 1});
        bench->Args({int(isa), 51865, 512, 1});
        bench->Args({int(isa), 3072, 768, 1});
        bench->Args({int(isa), 51865, 512, 4}); // the first step's prompt
    }
}

void isas(benchmark::internal::Benchmark* bench, std::vector<std::int64_t> shape)
{
    for (const Isa isa : {Isa::plain, Isa::avx2, Isa::avx512}) {
        std::vector<std::int64_t> args{int(isa)};
        args.insert(args.end(), shape.begin(), shape.end());
        bench->Args(args);
    }
}

BENCHMARK(linearF32)->Apply(encoderShapes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(halfLinear)->Apply(decoderShapes)->Unit(benchmark::kMillisecond)->UseRealTime();
// One head's attention scores of a full window; tiny's fc1 output of one.
BENCHMARK(softmax)->Apply([](auto* bench) { isas(bench, {1500, 1500}); })->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(gelu)->Apply([](auto* bench) { isas(bench, {1500 * 1536}); })->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
