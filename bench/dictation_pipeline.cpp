// Key-up to text: the whole dictation pipeline after the release of the trigger key (stop
// of the capture, voice activity, the end of the on-device engine's live decoding, cleanup
// by local rules with no model reachable, finishing, and the paste handed to the
// inserter). Each take is played as the microphone at the speed of speech, in 10 ms
// buffers, and the key is let go when the last buffer is in: the takes of
// librivox_takes.h, each of the five recordings as one dictation (3 to 7 s of speech) and
// the joins of about 30 s and 120 s. Every round is kept; the report gives p50 and p90 of
// each take length (goal: p90 under 0.5 s), next to what the bare pocketsphinx programs
// need for the same take once it has ended (they cannot decode while it is spoken).
//
// Then what users meet beside that case, each printed beside the warm case it differs from:
// short dictations (the first 1.0 to 2.5 s of speech of each recording), every recording
// let go right at its last word (no room tone after it), a first dictation after the
// pause that frees the decoders (the model loaded at the press), of the recordings and of
// the short takes, and the first dictation of a program just started (a recognizer made
// anew: no decoder, no mean in memory, only what the data folder holds). The pause is a
// pool of its own whose idle time is one second; the mean it keeps from the last dictation
// stays, as it does over a real pause. After those, two recordings each wait out the
// default pool's own release time before they are dictated. Last, the first dictation of
// a fresh process (this program run again for one take): once with the means the runs
// before left in the data folder, as after a restart, and once with an empty data folder,
// as the first dictation ever or on a new microphone (from the model's mean), of the
// recordings and of the short takes. The report ends with
// the machine's load.
//
// Before those, what an idle loaded decoder holds and what a load costs. Then the
// program's memory: resident at start, after the last dictation, and five
// minutes after it (goal: within 10 MB of the start), each with its anonymous part. TOVIK_BENCH_ROUNDS sets the rounds
// (default 10 of the recordings, 5 of 30 s, 3 of 120 s, as "10,5,3"; the short takes as
// the recordings, the last word twice as many, the pauses half as many); TOVIK_BENCH_IDLE=0
// skips the five minutes; TOVIK_BENCH_ONLY=after-pause,... runs those cases beside the
// recordings and the short takes.

#include <benchmark/benchmark.h>

#include "app/insertion/keyboard_layout.h"
#include "app/insertion/waiter.h"
#include "platform/audio/audio_devices.h"
#include "app/pipeline/dictation_controller.h"
#include "platform/fake/fake_audio_input.h"
#include "app/pipeline/sounds.h"
#include "core/memory/freed_heap.h"
#include "core/audio/pcm.h"
#include "core/log/log.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/pocketsphinx_dictionary.h"
#include "core/providers/pocketsphinx_recognizer.h"
#include "dictation_rig.h"
#include "process_memory.h"
#include "librivox_takes.h"
#include "core/providers/stt_registry.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "platform/accessibility/ax_names.h"
#include "platform/fake/fake_accessibility.h"
#include "platform/fake/fake_key_source.h"
#include "platform/fake/fake_keyboard.h"
#include "platform/fake/fake_layout_source.h"
#include "platform/fake/fake_workspace.h"
#include "platform/clipboard/in_memory_clipboard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <map>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/ngram_model.h>

using namespace tovik;

namespace {

using tovik::bench::Take;

struct Group {
    QString name;
    std::vector<Take> takes;
    int rounds = 1;
    // How each take's decoder is come by: the warm pool's, one loaded after a pause (the
    // decoders freed, the mean kept), one of a program just started (nothing in memory),
    // the default pool's after its own release time, or a fresh process's (with the data
    // folder's means or with none).
    enum class Start { warm, afterPause, afterStart, afterRelease, freshProcess, freshProcessNoMean };
    Start start = Start::warm;
    QString warm;         // the warm group it is compared with
    bool programs = true; // also time the bare pocketsphinx programs
    std::vector<double> seconds; // every key-up to text
    std::map<QString, QString> typed;
    std::map<QString, double> program[2]; // wall seconds of pocketsphinx_continuous, pocketsphinx_batch
    std::vector<double> idleMemory;       // resident MB before each cold take
};

std::vector<Group> groups;

// The decoders of warm dictations, and those of dictations after a pause, freed one second
// after each dictation.
std::shared_ptr<PocketSphinxRecognizer> warmRecognizer;
std::shared_ptr<PocketSphinxRecognizer> coldRecognizer;
std::shared_ptr<PocketSphinxRecognizer> releasingRecognizer;
std::shared_ptr<PocketSphinxRecognizer> recognizer;

// A recognizer as a program that has just started makes it: no decoder, and only what it
// finds on disk in the (scratch) data folder, where every recognizer here keeps its means.
std::shared_ptr<PocketSphinxRecognizer> startedRecognizer(double idleSeconds = PocketSphinxPool::defaultIdleSeconds)
{
    return std::make_shared<PocketSphinxRecognizer>(PocketSphinxRecognizer::defaultModelFolder(), idleSeconds,
                                                    PocketSphinxRecognizer::defaultMeansFile());
}

// The rig with the time of the first paste after a release and the text it pasted.
struct Harness : tovik::bench::DictationRig {
    QElapsedTimer clock;
    qint64 pastedAt = -1;
    QString typed;

    Harness()
        : DictationRig([] { return std::make_shared<DictationStore>(); }, [] { return recognizer; })
    {
        poster.setOnPost([this](const platform::KeyStroke&) {
            if (pastedAt < 0) {
                pastedAt = clock.nsecsElapsed();
                typed = clipboard.plainText().value_or(QString());
            }
        });
        clock.start();
    }

    static void pump(int ms) { tovik::bench::pump(ms); }

    // Seconds from the release of the key to the paste of the text.
    double dictate(const Take& take)
    {
        holdAndPlay(PCM::floats(take.pcm()));
        pastedAt = -1;
        const qint64 release = clock.nsecsElapsed();
        trigger(false);
        QElapsedTimer waited;
        waited.start();
        while (pastedAt < 0) {
            pump(0);
            if (waited.elapsed() > 120000) {
                Log::flush();
                QFile log(Log::fileURL());
                log.open(QIODevice::ReadOnly);
                std::fprintf(stderr, "no paste after 120 s:\n%s\n", log.readAll().constData());
                return -1;
            }
        }
        // Let the record be stored before the next take.
        pump(200);
        return double(pastedAt - release) / 1e9;
    }
};

Harness* harness = nullptr;
QString folder;

using tovik::bench::Memory;
using tovik::bench::memoryMB;

// Wall seconds of one run of a bare program on the take, model load included.
double runProgram(int which, const Take& take)
{
    const QString file = folder + u'/' + take.name + QStringLiteral(".wav");
    if (!QFile::exists(file)) {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(PCM::wav(take.pcm(), PCM::sampleRate));
    }
    const QString model = tovik::bench::englishModelFolder;
    QStringList arguments{QStringLiteral("-hmm"), model + QStringLiteral("/en-us"), QStringLiteral("-lm"),
                          model + QStringLiteral("/en-us.lm.bin"), QStringLiteral("-dict"),
                          model + QStringLiteral("/cmudict-en-us.dict"), QStringLiteral("-logfn"), QStringLiteral("/dev/null")};
    if (which == 0) {
        arguments << QStringLiteral("-infile") << file;
    } else {
        QFile list(folder + QStringLiteral("/take.ctl"));
        list.open(QIODevice::WriteOnly | QIODevice::Truncate);
        list.write(take.name.toUtf8() + '\n');
        list.close();
        arguments << QStringLiteral("-adcin") << QStringLiteral("yes") << QStringLiteral("-adchdr") << QStringLiteral("44")
                  << QStringLiteral("-cepdir") << folder << QStringLiteral("-cepext") << QStringLiteral(".wav")
                  << QStringLiteral("-ctl") << list.fileName() << QStringLiteral("-hyp") << folder + QStringLiteral("/take.hyp");
    }
    QProcess program;
    QElapsedTimer timer;
    timer.start();
    program.start(which == 0 ? QStringLiteral("pocketsphinx_continuous") : QStringLiteral("pocketsphinx_batch"), arguments);
    program.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

// The environment variable that makes this program a fresh process dictating one take.
constexpr const char* firstTakeVariable = "TOVIK_BENCH_FIRST_TAKE";

std::vector<Take> everyTake()
{
    auto takes = tovik::bench::librivoxDictations();
    for (auto& take : tovik::bench::librivoxShortDictations())
        takes.push_back(std::move(take));
    return takes;
}

// The take dictated by a fresh run of this program, with the data folder of `home` (this
// run's, or an empty one): key-up to text in seconds (negative when it failed), and the text.
std::pair<double, QString> dictateInFreshProcess(const Take& take, const QString& home)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(firstTakeVariable), take.name);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(180000) || child.exitCode() != 0)
        return {-1, QString()};
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const auto line = output.section(u'\n', -2, -2);
    return {line.section(u'\t', 0, 0).toDouble(), line.section(u'\t', 1)};
}

void BM_KeyUpToText(benchmark::State& state, std::size_t index)
{
    using Start = Group::Start;
    Group& group = groups[index];
    if (!harness || group.takes.empty()) {
        state.SkipWithError("pocketsphinx test data or model not installed");
        return;
    }
    const bool cold = group.start != Start::warm;
    const bool fresh = group.start == Start::freshProcess || group.start == Start::freshProcessNoMean;
    if (cold && warmRecognizer) {
        // The warm cases are measured: their decoders go, as after a pause, so that the
        // resident memory before each press is what an idle program holds.
        warmRecognizer.reset();
        malloc_trim(0);
    }
    if (!cold && !warmRecognizer)
        warmRecognizer = startedRecognizer();
    if (group.start == Start::afterRelease && !releasingRecognizer)
        releasingRecognizer = startedRecognizer();
    for (auto _ : state) {
        double total = 0;
        for (const Take& take : group.takes) {
            if (fresh) {
                QTemporaryDir empty;
                const auto [seconds, typed] = dictateInFreshProcess(
                    take, group.start == Start::freshProcess ? qEnvironmentVariable("HOME") : empty.path());
                group.seconds.push_back(seconds);
                group.typed[take.name] = typed;
                total += std::max(seconds, 0.0);
                continue;
            }
            switch (group.start) {
            case Start::warm: recognizer = warmRecognizer; break;
            case Start::afterPause: recognizer = coldRecognizer; break;
            case Start::afterRelease: recognizer = releasingRecognizer; break;
            case Start::freshProcess:
            case Start::freshProcessNoMean:
            case Start::afterStart:
                recognizer.reset();
                malloc_trim(0);
                recognizer = startedRecognizer();
                break;
            }
            if (cold) {
                while (recognizer->loadedDecoders() > 0)
                    harness->pump(50);
                group.idleMemory.push_back(memoryMB().resident);
            }
            const double seconds = harness->dictate(take);
            group.seconds.push_back(seconds);
            group.typed[take.name] = harness->typed;
            total += seconds;
        }
        state.SetIterationTime(total);
    }
    if (!group.programs)
        return;
    for (const Take& take : group.takes)
        for (int which : {0, 1})
            group.program[which][take.name] = runProgram(which, take);
}

// What keeping a loaded decoder costs and what loading one costs: the memory a recognizer
// with one idle decoder holds beyond one without (the cheapest of three loads), and the
// load's wall and processor time (the whole process's), on the thread that asks for it.
struct LoadCost {
    double anonymousMB = 0;
    double residentMB = 0;
    double wallMs = 1e9;
    double cpuMs = 1e9;
};

double processCPUSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

LoadCost measureLoad()
{
    LoadCost cost{1e9, 1e9};
    for (int round = 0; round < 3; ++round) {
        malloc_trim(0);
        const Memory before = memoryMB();
        const double cpu = processCPUSeconds();
        QElapsedTimer wall;
        wall.start();
        // As the program's recognizer, whose data folder keeps what a load may keep.
        auto loaded = std::make_shared<PocketSphinxRecognizer>(PocketSphinxRecognizer::defaultModelFolder(), 3600.0,
                                                               PocketSphinxRecognizer::defaultMeansFile());
        loaded->prepare(QStringLiteral("en-US"));
        cost.wallMs = std::min(cost.wallMs, double(wall.nsecsElapsed()) / 1e6);
        cost.cpuMs = std::min(cost.cpuMs, 1000 * (processCPUSeconds() - cpu));
        const Memory idle = memoryMB();
        cost.anonymousMB = std::min(cost.anonymousMB, idle.anonymous - before.anonymous);
        cost.residentMB = std::min(cost.residentMB, idle.resident - before.resident);
        loaded.reset();
        malloc_trim(0);
    }
    return cost;
}

// A load of the English model stage by stage, as the decoder loads it: what each stage
// takes and what it adds to the process, anonymous and file-backed (mapped from the model's
// files, which the kernel may drop and share). It shows what mapping could save: the
// acoustic model is mapped where the library can, while the language model, the
// dictionary and the search are built in the heap by every format this pocketsphinx reads.
void printLoadStages()
{
    err_set_logfp(nullptr);
    const QByteArray modelFolder = tovik::bench::englishModelFolder.toUtf8();
    const QByteArray hmm = modelFolder + "/en-us";
    const QByteArray languageModel = modelFolder + "/en-us.lm.bin";
    struct Stage {
        const char* name;
        double ms = 1e9;
        double anonymousMB = 1e9;
        double fileMB = 1e9;
    };
    Stage stages[] = {{"acoustic model"}, {"language model"}, {"dictionary (cut)"}, {"dictionary (kept)"}, {"search"}};
    const QString kept = folder + QStringLiteral("/kept.dict");
    for (int round = 0; round < 3; ++round) {
        malloc_trim(0);
        int at = 0;
        Memory before = memoryMB();
        QElapsedTimer wall;
        wall.start();
        const auto done = [&] {
            const Memory now = memoryMB();
            Stage& stage = stages[at++];
            stage.ms = std::min(stage.ms, double(wall.nsecsElapsed()) / 1e6);
            stage.anonymousMB = std::min(stage.anonymousMB, now.anonymous - before.anonymous);
            stage.fileMB = std::min(stage.fileMB, (now.resident - now.anonymous) - (before.resident - before.anonymous));
            before = now;
            wall.restart();
        };
        const char* arguments[] = {"-hmm", hmm.constData(), "-mmap", "yes", "-fwdflat", "no"};
        cmd_ln_t* config = cmd_ln_parse_r(nullptr, ps_args(), 6, const_cast<char**>(arguments), TRUE);
        ps_decoder_t* decoder = config ? ps_init(config) : nullptr;
        cmd_ln_free_r(config);
        if (!decoder)
            return;
        done();
        ngram_model_t* model = ngram_model_read(ps_get_config(decoder), languageModel.constData(), NGRAM_AUTO,
                                                ps_get_logmath(decoder));
        done();
        const QString whole = QString::fromUtf8(modelFolder + "/cmudict-en-us.dict");
        {
            const LanguageModelDictionary dictionary(whole, LanguageModelDictionary::wordsOf(model));
            ps_load_dict(decoder, dictionary.path().constData(), nullptr, nullptr);
        }
        done();
        {
            const LanguageModelDictionary dictionary(whole, QString::fromUtf8(languageModel), kept,
                                                     [model] { return LanguageModelDictionary::wordsOf(model); });
            ps_load_dict(decoder, dictionary.path().constData(), nullptr, nullptr);
        }
        done();
        ps_set_lm(decoder, "_default", model);
        ps_set_search(decoder, "_default");
        ngram_model_free(model);
        done();
        ps_free(decoder);
    }
    std::printf("A load stage by stage (the least of three: ms wall, MB anonymous, MB file-backed; the kept\n"
                "dictionary replaces the cut one, so it adds no memory of its own):\n");
    for (const Stage& stage : stages)
        std::printf("  %-18s %6.0f ms %+7.1f MB %+6.1f MB\n", stage.name, stage.ms, stage.anonymousMB, stage.fileMB);
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double rank = p * double(values.size() - 1);
    const auto low = std::size_t(rank);
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (rank - double(low));
}

void report()
{
    std::printf("\nKey-up to text, every round (ms); the bare programs on the finished take (wall ms, load included):\n");
    std::printf("%-12s %7s %6s %8s %8s %8s | %14s %14s\n", "take", "audio s", "runs", "p50", "p90", "max",
                "continuous", "batch");
    for (const Group& group : groups) {
        if (group.seconds.empty())
            continue;
        double audio = 0;
        double programs[2] = {0, 0};
        for (const Take& take : group.takes) {
            audio += take.seconds();
            for (int which : {0, 1})
                programs[which] += group.program[which].count(take.name) ? group.program[which].at(take.name) : 0;
        }
        const auto count = double(group.takes.size());
        std::printf("%-12s %7.1f %6zu %8.0f %8.0f %8.0f | %14.0f %14.0f\n", qPrintable(group.name), audio / count,
                    group.seconds.size(), 1000 * percentile(group.seconds, 0.5), 1000 * percentile(group.seconds, 0.9),
                    1000 * percentile(group.seconds, 1.0), 1000 * programs[0] / count, 1000 * programs[1] / count);
    }
    std::printf("(goal: p90 under 500 ms for each take length)\n");
    std::printf("\nBeside the warm case (ms):\n");
    std::printf("%-26s %7s %6s %8s %8s | %-12s %8s %8s\n", "case", "audio s", "runs", "p50", "p90", "warm", "p50", "p90");
    for (const Group& group : groups) {
        if (group.seconds.empty() || group.warm.isEmpty())
            continue;
        const auto warm = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == group.warm; });
        if (warm == groups.end())
            continue;
        double audio = 0;
        for (const Take& take : group.takes)
            audio += take.seconds();
        std::printf("%-26s %7.1f %6zu %8.0f %8.0f | %-12s %8.0f %8.0f", qPrintable(group.name),
                    audio / double(group.takes.size()), group.seconds.size(), 1000 * percentile(group.seconds, 0.5),
                    1000 * percentile(group.seconds, 0.9), qPrintable(warm->name), 1000 * percentile(warm->seconds, 0.5),
                    1000 * percentile(warm->seconds, 0.9));
        if (!group.idleMemory.empty())
            std::printf("  (resident before the press: %.1f-%.1f MB)", *std::min_element(group.idleMemory.begin(), group.idleMemory.end()),
                        *std::max_element(group.idleMemory.begin(), group.idleMemory.end()));
        std::printf("\n");
    }
    for (const Group& group : groups)
        for (const auto& [name, text] : group.typed)
            if (text.size() < 200)
                std::printf("  %s typed: %s\n", qPrintable(name), qPrintable(text));
    QFile load(QStringLiteral("/proc/loadavg"));
    if (load.open(QIODevice::ReadOnly))
        std::printf("Load average at the end (1, 5, 15 min): %s\n", qPrintable(QString::fromLatin1(load.readAll()).section(u' ', 0, 2)));
}

// One take in this fresh process, as the program just started: the recognizer reads the
// means the data folder holds, and nothing is loaded before the press.
int dictateFirstTake(const QString& name)
{
    const auto takes = everyTake();
    const auto take = std::find_if(takes.begin(), takes.end(), [&](const Take& t) { return t.name == name; });
    if (take == takes.end())
        return 1;
    recognizer = startedRecognizer();
    Harness rig;
    harness = &rig;
    rig.pump(500);
    const double seconds = rig.dictate(*take);
    std::printf("\n%.6f\t%s\n", seconds, qPrintable(rig.typed.simplified()));
    std::fflush(stdout);
    harness = nullptr;
    return seconds < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    FreedHeap::keepFewHeaps(); // as the program's main does
    // The controller shows its floating panels: they draw offscreen here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsSet(firstTakeVariable)) {
        QApplication app(argc, argv);
        return dictateFirstTake(qEnvironmentVariable(firstTakeVariable));
    }
    QTemporaryDir home;
    bench::useScratchHome(home);
    QApplication app(argc, argv);
    QTemporaryDir takes;
    folder = takes.path();
    QList<int> rounds{10, 5, 3};
    const auto given = qEnvironmentVariable("TOVIK_BENCH_ROUNDS").split(u',', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < std::min<qsizetype>(given.size(), 3); ++i)
        rounds[i] = std::max(1, given[i].toInt());
    const QString recordings = QStringLiteral("recordings");
    const QString shortTakes = QStringLiteral("short");
    groups.push_back({recordings, tovik::bench::librivoxDictations(), rounds[0]});
    groups.push_back({QStringLiteral("30s"), {tovik::bench::librivoxLongTake(QStringLiteral("take30"), 1)}, rounds[1]});
    groups.push_back({QStringLiteral("120s"), {tovik::bench::librivoxLongTake(QStringLiteral("take120"), 4)}, rounds[2]});
    groups.push_back({shortTakes, tovik::bench::librivoxShortDictations(), rounds[0], Group::Start::warm, recordings});
    groups.push_back({QStringLiteral("last-word"), tovik::bench::librivoxReleasedAtLastWord(), 2 * rounds[0],
                      Group::Start::warm, recordings});
    const int coldRounds = std::max(1, rounds[0] / 2);
    groups.push_back({QStringLiteral("after-pause"), tovik::bench::librivoxDictations(), coldRounds,
                      Group::Start::afterPause, recordings, false});
    groups.push_back({QStringLiteral("short-after-pause"), tovik::bench::librivoxShortDictations(), coldRounds,
                      Group::Start::afterPause, shortTakes, false});
    groups.push_back({QStringLiteral("after-start"), tovik::bench::librivoxDictations(), coldRounds,
                      Group::Start::afterStart, recordings, false});
    groups.push_back({QStringLiteral("short-after-start"), tovik::bench::librivoxShortDictations(), coldRounds,
                      Group::Start::afterStart, shortTakes, false});
    // Each take waits out the real release time: two of them, once.
    auto released = tovik::bench::librivoxDictations();
    released.resize(std::min<std::size_t>(released.size(), 2));
    groups.push_back({QStringLiteral("after-release"), released, 1, Group::Start::afterRelease, recordings, false});
    groups.push_back({QStringLiteral("fresh-process"), tovik::bench::librivoxDictations(), coldRounds,
                      Group::Start::freshProcess, recordings, false});
    groups.push_back({QStringLiteral("short-fresh-process"), tovik::bench::librivoxShortDictations(), coldRounds,
                      Group::Start::freshProcess, shortTakes, false});
    groups.push_back({QStringLiteral("fresh-process-no-mean"), tovik::bench::librivoxDictations(), coldRounds,
                      Group::Start::freshProcessNoMean, recordings, false});
    groups.push_back({QStringLiteral("short-fresh-process-no-mean"), tovik::bench::librivoxShortDictations(), coldRounds,
                      Group::Start::freshProcessNoMean, shortTakes, false});
    const QString only = qEnvironmentVariable("TOVIK_BENCH_ONLY");
    if (!only.isEmpty())
        std::erase_if(groups, [&](const Group& g) { return !only.split(u',').contains(g.name) && g.name != recordings && g.name != shortTakes; });

    std::unique_ptr<Harness> made;
    Memory start;
    if (!groups.front().takes.empty() && AppleSpeechProvider::isAvailable()
        && !QStandardPaths::findExecutable(QStringLiteral("pocketsphinx_batch")).isEmpty()) {
        warmRecognizer = startedRecognizer();
        coldRecognizer = startedRecognizer(1.0);
        recognizer = warmRecognizer;
        made = std::make_unique<Harness>();
        harness = made.get();
        harness->pump(500);
        start = memoryMB();
        const LoadCost load = measureLoad();
        std::printf("An idle loaded decoder: %+.1f MB anonymous (%+.1f MB resident); a load: %.0f ms wall, %.0f ms of "
                    "processor time\n",
                    load.anonymousMB, load.residentMB, load.wallMs, load.cpuMs);
        // After the load's rounds, whose heap they would leave in pieces; trimmed before the start is measured.
        printLoadStages();
        malloc_trim(0);
        start = memoryMB();
    }
    benchmark::Initialize(&argc, argv);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        benchmark::RegisterBenchmark(("KeyUpToText/" + groups[i].name.toStdString()).c_str(), BM_KeyUpToText, i)
            ->UseManualTime()
            ->Iterations(groups[i].rounds)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report();
    if (harness) {
        const Memory after = memoryMB();
        std::printf("\nResident memory (anonymous part in brackets): %.1f (%.1f) MB at start, %.1f (%.1f) MB after the last dictation",
                    start.resident, start.anonymous, after.resident, after.anonymous);
        if (qEnvironmentVariable("TOVIK_BENCH_IDLE") != QStringLiteral("0")) {
            QElapsedTimer idle;
            idle.start();
            while (idle.elapsed() < 5 * 60 * 1000) {
                QCoreApplication::processEvents();
                QThread::msleep(50);
            }
            const Memory later = memoryMB();
            std::printf(", %.1f (%.1f) MB five minutes later (%+.1f (%+.1f) MB from the start; goal: within 10 MB)",
                        later.resident, later.anonymous, later.resident - start.resident, later.anonymous - start.anonymous);
        }
        std::printf("\n");
    }
    return 0;
}
