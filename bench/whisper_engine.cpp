// The speech engine on the threads the process is given (run it under taskset -c 1,2 to see a
// 2-core machine), for each checkpoint folder in TOVIK_BENCH_WHISPER_MODELS (folders joined
// by ':', e.g. tiny.en's and base.en's):
//   encoder/<model>/<seconds>   the encoder of a window cut to 5 s or 10 s of audio, and of
//                               the full 30 s window (log-mel not included), ms
//   decoder/<model>/<precision>/<seconds>  one greedy step (the token fed, the logits made)
//                               against the encoder output of that window, tokens per second
//   words/<model>/<precision>   the word error rate of the cut window and of the full one on
//                               the English clips of TOVIK_BENCH_WHISPER_CLIPS (default
//                               tests/core/whisper/clips, run from the source folder), and how
//                               many cut decodes the guards sent back to the full window
//   load/<model>/<precision>    WhisperModel::load: the first (f16: converting) and the next
//                               load in ms, and the process's memory with the model loaded
//                               and one 5 s utterance transcribed
#include <benchmark/benchmark.h>
#include "engine_waits.h"

#include "process_memory.h"

#include "core/whisper/converted_weights.h"
#include "core/whisper/decode_guards.h"
#include "core/whisper/decoder.h"
#include "core/whisper/encoder.h"
#include "core/whisper/kernels.h"
#include "core/whisper/log_mel.h"
#include "core/whisper/safetensors_file.h"
#include "core/whisper/transcriber.h"
#include "core/whisper/whisper_weights.h"
#include "core/audio/pcm.h"
#include "core/text/word_error_rate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <random>

using namespace tovik;
using namespace tovik::whisper;

namespace {

// Speech-like input: a few harmonics under a slow envelope, and a little noise.
std::vector<float> syntheticSpeech(double seconds)
{
    std::mt19937 random(3);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    std::vector<float> samples(std::size_t(seconds * sampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / sampleRate;
        const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 3 * t);
        double value = 0;
        for (int h = 1; h <= 5; ++h)
            value += std::sin(2 * M_PI * 140 * h * t) / h;
        samples[i] = float(0.2 * envelope * value) + noise(random);
    }
    return samples;
}

// A checkpoint's weights as the engine holds them, without the tokenizer.
struct Engine {
    WhisperConfig config;
    std::unique_ptr<SafetensorsFile> file;
    QTemporaryDir converted;
    std::unique_ptr<ConvertedWeights> halves;
    std::unique_ptr<WhisperWeights> weights;

    Engine(const QString& folder, Precision precision)
    {
        const QString configPath = QDir(folder).filePath(QStringLiteral("config.json"));
        config = WhisperConfig::fromJson(readModelJson(configPath), configPath);
        file = std::make_unique<SafetensorsFile>(QDir(folder).filePath(QStringLiteral("model.safetensors")));
        file->index().require(config.tensorTable());
        if (precision == Precision::f16)
            halves = ConvertedWeights::open(converted.path(), *file, config);
        weights = std::make_unique<WhisperWeights>(config, *file, halves.get());
    }
};

Engine& engine(const QString& folder, Precision precision)
{
    static std::map<std::pair<QString, Precision>, std::unique_ptr<Engine>> engines;
    auto& slot = engines[{folder, precision}];
    if (!slot)
        slot = std::make_unique<Engine>(folder, precision);
    return *slot;
}

const char* precisionName(Precision precision)
{
    return precision == Precision::f16 ? "f16" : "f32";
}

void encoderBench(benchmark::State& state, const QString& folder, double seconds)
{
    Engine& model = engine(folder, Precision::f32);
    const std::vector<float> samples = syntheticSpeech(seconds);
    const int frames = seconds >= 30 ? 1500 : cutWindowFrames(samples.size());
    const LogMelSpectrogram mel = logMel(samples, model.config.mels, 2 * frames);
    const auto turn = kernels::takeTurn();
    for (auto _ : state)
        benchmark::DoNotOptimize(encode(*model.weights, model.config, mel, frames).data());
    state.counters["frames"] = frames;
    state.counters["threads"] = kernels::threads();
}

void decoderBench(benchmark::State& state, const QString& folder, Precision precision, double seconds)
{
    Engine& model = engine(folder, precision);
    const std::vector<float> samples = syntheticSpeech(seconds);
    const int frames = seconds >= 30 ? 1500 : cutWindowFrames(samples.size());
    const auto turn = kernels::takeTurn();
    const std::vector<float> encoded =
        encode(*model.weights, model.config, logMel(samples, model.config.mels, 2 * frames), frames);
    std::vector<float> logits(std::size_t(model.config.vocabulary));
    // A session per 64 tokens: the steps stay at the positions dictation reaches.
    std::unique_ptr<DecoderSession> session;
    int token = 0;
    for (auto _ : state) {
        if (!session || session->position() >= 64) {
            state.PauseTiming();
            session = std::make_unique<DecoderSession>(*model.weights, model.config, encoded, frames);
            const int start = 50257;
            session->feed({&start, 1});
            token = 220;
            state.ResumeTiming();
        }
        const std::vector<float>& hidden = session->feed({&token, 1});
        session->logits(hidden.data(), logits.data());
        token = int(std::max_element(logits.begin(), logits.begin() + 50000) - logits.begin());
    }
    state.counters["tokens/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["frames"] = frames;
}

void loadBench(benchmark::State& state, const QString& folder, Precision precision)
{
    for (auto _ : state) {
        QTemporaryDir converted;
        QElapsedTimer timer;
        timer.start();
        auto model = WhisperModel::load({folder, converted.path(), precision});
        const double first = timer.nsecsElapsed() / 1e6;
        model.reset();
        timer.restart();
        model = WhisperModel::load({folder, converted.path(), precision});
        const double again = timer.nsecsElapsed() / 1e6;
        const DecodeResult result = transcribe(*model, syntheticSpeech(5), {});
        const bench::Memory memory = bench::memoryMB();
        state.counters["first_ms"] = first;
        state.counters["again_ms"] = again;
        state.counters["weights_MB"] = double(model->weightBytes()) / (1 << 20);
        state.counters["rss_MB"] = memory.resident;
        state.counters["anon_MB"] = memory.anonymous;
        benchmark::DoNotOptimize(result.tokens.data());
    }
}

struct Clip {
    std::vector<float> samples;
    QString reference;
};

// The manifest's English recordings and synthesised sentences with a reference text.
std::vector<Clip> englishClips()
{
    QString folder = qEnvironmentVariable("TOVIK_BENCH_WHISPER_CLIPS");
    if (folder.isEmpty())
        folder = QStringLiteral("tests/core/whisper/clips");
    std::vector<Clip> clips;
    QFile manifest(QDir(folder).filePath(QStringLiteral("manifest.tsv")));
    if (!manifest.open(QIODevice::ReadOnly))
        return clips;
    for (const QByteArray& line : manifest.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 3 || fields[1] != "en" || fields[2].trimmed().isEmpty())
            continue;
        QFile wav(QDir(folder).filePath(QString::fromUtf8(fields[0])));
        if (!wav.open(QIODevice::ReadOnly))
            continue;
        if (const auto decoded = PCM::pcmFromWAV(wav.readAll()))
            clips.push_back({PCM::floats(decoded->pcm), QString::fromUtf8(fields[2].trimmed())});
    }
    return clips;
}

void wordsBench(benchmark::State& state, const QString& folder, Precision precision)
{
    const std::vector<Clip> clips = englishClips();
    if (clips.empty()) {
        state.SkipWithError("no clips (TOVIK_BENCH_WHISPER_CLIPS)");
        return;
    }
    QTemporaryDir converted;
    const auto model = WhisperModel::load({folder, converted.path(), precision});
    for (auto _ : state) {
        qint64 words = 0, cutErrors = 0, fullErrors = 0, fellBack = 0;
        double cutMs = 0, fullMs = 0;
        for (const Clip& clip : clips) {
            DecodeOptions options;
            const DecodeResult cut = transcribe(*model, clip.samples, options);
            options.window = DecodeOptions::Window::full;
            const DecodeResult full = transcribe(*model, clip.samples, options);
            const WER::Result rate = WER::compute(clip.reference, cut.text, false);
            words += rate.reference.size();
            cutErrors += rate.errors();
            fullErrors += WER::compute(clip.reference, full.text, false).errors();
            fellBack += cut.fullWindow ? 1 : 0;
            cutMs += cut.encoderMilliseconds + cut.decoderMilliseconds;
            fullMs += full.encoderMilliseconds + full.decoderMilliseconds;
        }
        state.counters["clips"] = double(clips.size());
        state.counters["words"] = double(words);
        state.counters["cut_WER%"] = 100.0 * double(cutErrors) / double(words);
        state.counters["full_WER%"] = 100.0 * double(fullErrors) / double(words);
        state.counters["fell_back"] = double(fellBack);
        state.counters["cut_ms/clip"] = cutMs / double(clips.size());
        state.counters["full_ms/clip"] = fullMs / double(clips.size());
    }
}

// The checkpoint's name: its folder's, or for a snapshot of the hub's cache
// (models--openai--whisper-tiny.en/snapshots/<commit>) its repository's.
std::string modelName(const QString& folder)
{
    QDir dir(folder);
    const QString name = dir.dirName();
    if (!dir.cdUp() || dir.dirName() != u"snapshots" || !dir.cdUp())
        return name.toStdString();
    return dir.dirName().section(QStringLiteral("--"), -1).toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const QStringList folders =
        qEnvironmentVariable("TOVIK_BENCH_WHISPER_MODELS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (folders.isEmpty()) {
        std::fprintf(stderr, "TOVIK_BENCH_WHISPER_MODELS names no checkpoint folder\n");
        return 1;
    }
    // The load first, while the process holds nothing else.
    for (const QString& folder : folders) {
        const std::string name = modelName(folder);
        for (const Precision precision : {Precision::f32, Precision::f16})
            benchmark::RegisterBenchmark(("load/" + name + "/" + precisionName(precision)).c_str(), loadBench, folder,
                                         precision)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    }
    for (const QString& folder : folders) {
        const std::string name = modelName(folder);
        for (const double seconds : {5.0, 10.0, 30.0})
            benchmark::RegisterBenchmark(("encoder/" + name + "/" + std::to_string(int(seconds)) + "s").c_str(),
                                         encoderBench, folder, seconds)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(2.0)
                ->UseRealTime();
        for (const Precision precision : {Precision::f32, Precision::f16})
            for (const double seconds : {5.0, 30.0})
                benchmark::RegisterBenchmark(("decoder/" + name + "/" + precisionName(precision) + "/"
                                              + std::to_string(int(seconds)) + "s")
                                                 .c_str(),
                                             decoderBench, folder, precision, seconds)
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(2.0)
                    ->UseRealTime();
    }
    for (const QString& folder : folders) {
        const std::string name = modelName(folder);
        for (const Precision precision : {Precision::f32, Precision::f16})
            benchmark::RegisterBenchmark(("words/" + name + "/" + precisionName(precision)).c_str(), wordsBench,
                                         folder, precision)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
