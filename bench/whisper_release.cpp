// Key-up to text on the on-device engine's live road, as a dictation meets it: each take
// is sent to the engine's live stream in 20 ms pieces at the pace it was spoken (so the
// stretches before the last pause are transcribed while the "user" talks), then the stream
// is finished and the wait timed. Short takes (each recording as one dictation), the same
// let go at the last word, about 30 s and about 2 min; p50, p90, the word error rate and
// the whole process's CPU (all threads, in % of one core, from the take's first piece to its
// text) per kind, for the engine in use (the Whisper model of TOVIK_ON_DEVICE_MODEL, a hub
// repository or a folder) beside pocketsphinx on the same takes in the same run.
// TOVIK_BENCH_ROUNDS sets the rounds (default 3), TOVIK_BENCH_PACE the speed of speech
// (1 = real time; 0 sends all at once, which times a recording handed over whole),
// TOVIK_BENCH_KINDS the kinds of take to run ("short,last-word,30s,2min,30s-last-word,
// 2min-last-word": the long ones also let go at their last word), TOVIK_BENCH_ENGINES
// the engines ("on-device,pocketsphinx", the default; "on-device" alone to compare two
// builds or settings of the engine quickly).
// TOVIK_BENCH_FIRST=1 times instead the first dictation of this fresh process (one short
// take, pressed TOVIK_BENCH_GAP seconds after the start, default 2), with the engine prepared
// in the background at the start as the program does (TOVIK_BENCH_PREPARE=0: not, as before),
// beside the warm ones after it, then the first after the model's idle release
// (TOVIK_BENCH_IDLE seconds, default 3, in place of the program's two minutes); with
// TOVIK_BENCH_ENGINES=pocketsphinx, the same for pocketsphinx's decoder.

#include <benchmark/benchmark.h>
#include "engine_waits.h"

#include "librivox_takes.h"
#include "process_memory.h"

#include "core/model_hub/model_location.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/on_device_recognizer.h"
#include "core/providers/pocketsphinx_recognizer.h"
#include "core/whisper/whisper_engine.h"
#include "core/whisper/whisper_recognizer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <map>
#include <thread>

using namespace tovik;
using namespace tovik::bench;

namespace {

struct Kind {
    QString name;
    std::vector<Take> takes;
};

struct Figures {
    std::vector<double> waits;
    // The whole process's CPU (every thread's) over the takes, from the first piece sent to
    // the text, and the time that took.
    double cpuSeconds = 0;
    double wallSeconds = 0;
    qsizetype wrong = 0;
    qsizetype words = 0;
};

double pace = 1.0;

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Dictated {
    double waitMs = 0;
    QString text;
    double cpuSeconds = 0;
    double wallSeconds = 0;
};

// Sends the take as the microphone would, then times the finish.
Dictated dictateMeasured(const AppleSpeechProvider& engine, const Take& take)
{
    const double cpuBefore = processCpuSeconds();
    const STTOptions options{{}, {QStringLiteral("en")}, PCM::sampleRate};
    const QByteArray pcm = take.pcm();
    auto stream = engine.openStream(options);
    QElapsedTimer spoken;
    spoken.start();
    constexpr qsizetype piece = 640; // 20 ms
    for (qsizetype at = 0; at < pcm.size(); at += piece) {
        stream->send(pcm.mid(at, piece));
        if (pace > 0) {
            const double due = double(at + piece) / 32000.0 / pace;
            const double ahead = due - double(spoken.nsecsElapsed()) / 1e9;
            if (ahead > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
        }
    }
    QElapsedTimer wait;
    wait.start();
    const QString text = stream->finish().text;
    return {double(wait.nsecsElapsed()) / 1e6, text, processCpuSeconds() - cpuBefore,
            double(spoken.nsecsElapsed()) / 1e9};
}

std::pair<double, QString> dictate(const AppleSpeechProvider& engine, const Take& take)
{
    const Dictated d = dictateMeasured(engine, take);
    return {d.waitMs, d.text};
}

// The long take let go at its last word, as the short ones of that kind.
Take atLastWord(Take take)
{
    take.samples.resize(lastWordEnd(take.samples));
    return take;
}

double seconds(const char* name, double fallback)
{
    bool set = false;
    const double value = qEnvironmentVariable(name).toDouble(&set);
    return set ? value : fallback;
}

void sleepFor(double s)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

// The engine a first dictation is timed on: how it is made ready in the background, and how
// its state is told.
struct FirstEngine {
    std::shared_ptr<SpeechRecognizer> recognizer;
    const char* name = "";
    std::function<bool()> loaded;   // ready for a decode
    std::function<bool()> released; // given back after the idle time
    std::function<void()> prepareInBackground;
};

std::optional<FirstEngine> firstEngine(double idle)
{
    if (qEnvironmentVariable("TOVIK_BENCH_ENGINES") == u"pocketsphinx") {
        auto sphinx = std::make_shared<PocketSphinxRecognizer>(PocketSphinxRecognizer::defaultModelFolder(), idle);
        // As the program's start does: on a worker, beside whatever comes next.
        auto prepare = [sphinx] { std::thread([sphinx] { sphinx->prepare(QStringLiteral("en-US")); }).detach(); };
        return FirstEngine{sphinx, "pocketsphinx", [sphinx] { return sphinx->loadedDecoders() > 0 && sphinx->lentDecoders() == 0; },
                           [sphinx] { return sphinx->loadedDecoders() == 0; }, prepare};
    }
    auto whisper = std::make_shared<whisper::WhisperRecognizer>(
        [] { return hub::knownOnDeviceModel(QStringLiteral("en")); }, whisper::loadEngine, whisper::folderLanguages,
        idle);
    if (!whisper->hasModel()) {
        std::fprintf(stderr, "needs a Whisper model (TOVIK_ON_DEVICE_MODEL)\n");
        return std::nullopt;
    }
    return FirstEngine{whisper, "Whisper", [whisper] { return whisper->loaded(); }, [whisper] { return !whisper->resident(); },
                       [whisper] { whisper->prepareInBackground(QStringLiteral("en-US")); }};
}

int firstDictation()
{
    const double gap = seconds("TOVIK_BENCH_GAP", 2);
    const double idle = seconds("TOVIK_BENCH_IDLE", 3);
    const bool prepare = qEnvironmentVariable("TOVIK_BENCH_PREPARE") != u"0";
    QElapsedTimer started;
    started.start();
    const std::optional<FirstEngine> chosen = firstEngine(idle);
    if (!chosen)
        return 1;
    const AppleSpeechProvider engine(QStringLiteral("en-US"), chosen->recognizer);
    const Memory before = memoryMB();
    if (prepare)
        chosen->prepareInBackground();
    const double prepareCall = double(started.nsecsElapsed()) / 1e6;
    double loadedAfter = -1;
    while (prepare && started.nsecsElapsed() < qint64(gap * 1e9)) {
        if (loadedAfter < 0 && chosen->loaded())
            loadedAfter = double(started.nsecsElapsed()) / 1e6;
        sleepFor(0.005);
    }
    sleepFor(std::max(0.0, gap - double(started.nsecsElapsed()) / 1e9));
    const std::vector<Take> takes = librivoxDictations();
    const auto pick = std::find_if(takes.begin(), takes.end(), [](const Take& t) { return t.name == u"0880"; });
    const Take& take = pick != takes.end() ? *pick : takes.front();
    const double first = dictate(engine, take).first;
    std::vector<double> warm;
    for (int i = 0; i < 5; ++i)
        warm.push_back(dictate(engine, take).first);
    const Memory loaded = memoryMB();
    if (qEnvironmentVariableIsSet("TOVIK_BENCH_MAPPINGS"))
        printMappings("loaded");
    sleepFor(idle + 1);
    const bool released = chosen->released();
    const Memory freed = memoryMB();
    if (qEnvironmentVariableIsSet("TOVIK_BENCH_MAPPINGS"))
        printMappings("released");
    if (prepare)
        chosen->prepareInBackground(); // as the program does after a release
    sleepFor(gap);
    const double afterRelease = dictate(engine, take).first;
    std::printf("\nFirst dictation of a fresh process, %s (take %s, %.1f s; pressed %.1f s after the start; %s):\n",
                chosen->name, qPrintable(take.name), double(take.samples.size()) / 16000.0, gap,
                prepare ? "prepared in the background" : "not prepared");
    if (prepare)
        std::printf("  prepareInBackground() returned after %.1f ms; the model was in memory after %.0f ms%s\n",
                    prepareCall, loadedAfter, loadedAfter < 0 ? " (not yet at the press)" : "");
    std::printf("  first %6.0f ms | warm p50 %6.0f max %6.0f ms | after the idle release%s %6.0f ms\n", first,
                percentile(warm, 0.5), *std::max_element(warm.begin(), warm.end()), released ? "" : " (not released!)",
                afterRelease);
    std::printf("  memory (MB, resident / anonymous): before the load %.0f / %.0f | loaded, after the dictations "
                "%.0f / %.0f | after the idle release %.0f / %.0f\n",
                before.resident, before.anonymous, loaded.resident, loaded.anonymous, freed.resident, freed.anonymous);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (librivoxClips().empty()) {
        std::fprintf(stderr, "needs pocketsphinx-testdata\n");
        return 1;
    }
    pace = qEnvironmentVariable("TOVIK_BENCH_PACE", QStringLiteral("1")).toDouble();
    if (qEnvironmentVariable("TOVIK_BENCH_FIRST") == u"1")
        return firstDictation();
    const int rounds = std::max(1, qEnvironmentVariableIntValue("TOVIK_BENCH_ROUNDS") ?: 3);
    std::vector<Kind> kinds = {
        {QStringLiteral("short"), librivoxDictations()},
        {QStringLiteral("last-word"), librivoxReleasedAtLastWord()},
        {QStringLiteral("30s"), {librivoxLongTake(QStringLiteral("30s"), 1)}},
        {QStringLiteral("2min"), {librivoxLongTake(QStringLiteral("2min"), 4)}},
        {QStringLiteral("30s-last-word"), {atLastWord(librivoxLongTake(QStringLiteral("30s"), 1))}},
        {QStringLiteral("2min-last-word"), {atLastWord(librivoxLongTake(QStringLiteral("2min"), 4))}},
    };
    if (const QStringList only = qEnvironmentVariable("TOVIK_BENCH_KINDS").split(u',', Qt::SkipEmptyParts); !only.isEmpty())
        std::erase_if(kinds, [&](const Kind& kind) { return !only.contains(kind.name); });
    const auto onDevice = OnDeviceRecognizer::shared();
    const bool whisper = onDevice->usesWhisper();
    std::vector<std::pair<const char*, std::shared_ptr<SpeechRecognizer>>> engines = {
        {whisper ? "whisper" : "on-device", onDevice},
        {"pocketsphinx", std::make_shared<PocketSphinxRecognizer>(PocketSphinxRecognizer::defaultModelFolder())},
    };
    if (const QStringList only = qEnvironmentVariable("TOVIK_BENCH_ENGINES").split(u',', Qt::SkipEmptyParts); !only.isEmpty())
        std::erase_if(engines, [&](const auto& engine) {
            return !only.contains(QString::fromLatin1(engine.second == onDevice ? "on-device" : engine.first));
        });
    std::map<std::pair<QString, int>, Figures> figures;
    for (std::size_t e = 0; e < engines.size(); ++e) {
        const AppleSpeechProvider engine(QStringLiteral("en-US"), engines[e].second);
        engine.prepare(); // warm: the model is in memory before the first press
        for (int round = 0; round < rounds; ++round) {
            for (const Kind& kind : kinds) {
                for (const Take& take : kind.takes) {
                    const Dictated d = dictateMeasured(engine, take);
                    const QString& text = d.text;
                    Figures& f = figures[{kind.name, int(e)}];
                    f.waits.push_back(d.waitMs);
                    f.cpuSeconds += d.cpuSeconds;
                    f.wallSeconds += d.wallSeconds;
                    if (round == 0) {
                        const auto [wrong, words] = wordErrors(take.reference, text);
                        f.wrong += wrong;
                        f.words += words;
                        std::printf("%-12s %-14s %s\n", engines[e].first, qPrintable(take.name), qPrintable(text));
                    }
                }
            }
        }
    }
    std::printf("\nKey-up to text on the live road (ms), %d round(s), pace %.1f:\n", rounds, pace);
    std::printf("%-10s", "take");
    for (const auto& [name, _] : engines)
        std::printf(" | %-43s", name);
    std::printf("\n");
    for (const Kind& kind : kinds) {
        std::printf("%-10s", qPrintable(kind.name));
        for (std::size_t e = 0; e < engines.size(); ++e) {
            const Figures& f = figures[{kind.name, int(e)}];
            std::printf(" | p50 %6.0f p90 %6.0f WER %5.1f%% CPU %4.0f%%", percentile(f.waits, 0.5),
                        percentile(f.waits, 0.9), f.words ? 100.0 * double(f.wrong) / double(f.words) : 0.0,
                        f.wallSeconds > 0 ? 100.0 * f.cpuSeconds / f.wallSeconds : 0.0);
        }
        std::printf("\n");
    }
    return 0;
}
