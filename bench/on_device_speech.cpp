// The on-device engine against the bare pocketsphinx decoder (the pocketsphinx_continuous
// program) on the same files: recorded human speech from Debian's pocketsphinx-testdata and
// speech synthesised with espeak-ng. Reports the real-time factor (seconds of work per
// second of audio) and the word error rate of each against the reference texts.
//
// Work is counted in processor seconds, which a busy machine disturbs far less than wall
// time (given beside it). The program loads its model on every run; its decoding costs what
// a run costs minus what a run on 0.1 s of silence (the load) costs. Our engine loads its
// model once, before the first dictation, so its cost is decoding alone. Each clip goes
// through both five times, the two runs back to back; the cheapest run of each counts.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <sys/resource.h>
#include <cstdio>
#include <map>
#include <numeric>

#include "core/audio/pcm.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/pocketsphinx_recognizer.h"

using namespace tovik;

namespace {

const QString modelFolder = QStringLiteral("/usr/share/pocketsphinx/model/en-us");
const QString librivoxFolder = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox");

struct Clip {
    QString file; // a 16 kHz mono WAV with a 44-byte header
    QByteArray pcm;
    QString reference;
};

struct Corpus {
    QString name;
    QList<Clip> clips;
    double seconds = 0;
};

// Short dictation-like sentences, each word in the model's dictionary.
const char* const synthesisedTexts[] = {
    "please send the quarterly report to the finance team before friday",
    "the meeting has been moved to three thirty tomorrow afternoon",
    "remind me to call the dentist about my appointment next week",
    "we should review the budget and decide on the new hires",
    "thank you for your help with the project last month",
    "the weather will be cold and windy over the weekend",
    "can you book a table for four people at seven in the evening",
    "i think the second option is better for our customers",
    "the train leaves the station at half past nine every morning",
    "let us discuss the design changes during the next review",
};

QStringList words(const QString& text)
{
    QString clean = text.toLower();
    clean.replace(QRegularExpression(QStringLiteral("</?s>|\\([^)]*\\)")), QStringLiteral(" "));
    clean.replace(QRegularExpression(QStringLiteral("[^a-z' ]")), QStringLiteral(" "));
    return clean.split(u' ', Qt::SkipEmptyParts);
}

// Word-level edit distance.
qsizetype errors(const QStringList& reference, const QStringList& hypothesis)
{
    std::vector<qsizetype> row(std::size_t(hypothesis.size() + 1));
    for (qsizetype j = 0; j <= hypothesis.size(); ++j)
        row[std::size_t(j)] = j;
    for (qsizetype i = 1; i <= reference.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= hypothesis.size(); ++j) {
            const qsizetype above = row[std::size_t(j)];
            const qsizetype substitution = diagonal + (reference[i - 1] == hypothesis[j - 1] ? 0 : 1);
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1, substitution});
            diagonal = above;
        }
    }
    return row[std::size_t(hypothesis.size())];
}

double wordErrorRate(const QList<Clip>& clips, const QStringList& hypotheses)
{
    qsizetype wrong = 0;
    qsizetype total = 0;
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const auto reference = words(clips[i].reference);
        wrong += errors(reference, words(hypotheses[i]));
        total += reference.size();
    }
    return total ? double(wrong) / double(total) : 0;
}

Clip clipFromWav(const QString& file, const QString& reference)
{
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    const auto audio = PCM::pcmFromWAV(in.readAll());
    return {file, audio ? audio->pcm : QByteArray(), reference};
}

Corpus librivox()
{
    Corpus corpus{QStringLiteral("librivox"), {}, 0};
    QFile transcription(librivoxFolder + QStringLiteral("/transcription"));
    if (!transcription.open(QIODevice::ReadOnly))
        return corpus;
    const QRegularExpression line(QStringLiteral("^(.*)\\((\\S+)\\)\\s*$"));
    for (const auto& text : QString::fromUtf8(transcription.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const auto match = line.match(text);
        if (match.hasMatch())
            corpus.clips.append(clipFromWav(librivoxFolder + u'/' + match.captured(2) + QStringLiteral(".wav"),
                                            match.captured(1)));
    }
    return corpus;
}

// espeak-ng speaks at 22050 Hz; ffmpeg brings it to 16 kHz, and the header is ours.
Corpus synthesised(const QString& folder)
{
    Corpus corpus{QStringLiteral("espeak-ng"), {}, 0};
    int index = 0;
    for (const char* text : synthesisedTexts) {
        const QString spoken = folder + QStringLiteral("/spoken-%1.wav").arg(index);
        const QString file = folder + QStringLiteral("/clip-%1.wav").arg(index++);
        if (QProcess::execute(QStringLiteral("espeak-ng"),
                              {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-w"), spoken,
                               QString::fromUtf8(text)})
            != 0)
            return {};
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"),
                                                spoken, QStringLiteral("-ar"), QStringLiteral("16000"),
                                                QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-f"),
                                                QStringLiteral("s16le"), QStringLiteral("-")});
        ffmpeg.waitForFinished(-1);
        const QByteArray pcm = ffmpeg.readAllStandardOutput();
        if (ffmpeg.exitCode() != 0 || pcm.isEmpty())
            return {};
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(PCM::wav(pcm, PCM::sampleRate));
        corpus.clips.append({file, pcm, QString::fromUtf8(text)});
    }
    return corpus;
}

QStringList programArguments(const QString& file)
{
    return {QStringLiteral("-hmm"), modelFolder + QStringLiteral("/en-us"), QStringLiteral("-lm"),
            modelFolder + QStringLiteral("/en-us.lm.bin"), QStringLiteral("-dict"),
            modelFolder + QStringLiteral("/cmudict-en-us.dict"), QStringLiteral("-logfn"), QStringLiteral("/dev/null"),
            QStringLiteral("-infile"), file};
}

// What one run cost: processor seconds (user and system) and wall seconds.
struct Cost {
    double cpu = 0;
    double wall = 0;
};

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One run of the program on a file, and what it printed.
std::pair<Cost, QString> runProgram(const QString& file)
{
    QProcess program;
    const double cpuBefore = childrenCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    program.start(QStringLiteral("pocketsphinx_continuous"), programArguments(file));
    program.waitForFinished(-1);
    const Cost cost{childrenCpuSeconds() - cpuBefore, double(timer.nsecsElapsed()) / 1e9};
    const auto lines = QString::fromUtf8(program.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return {cost, lines.join(u' ')};
}

// The cheapest of the runs, clip by clip, for each engine.
struct Figures {
    QList<Cost> costs; // per clip
    QStringList hypotheses;

    Cost total() const
    {
        Cost sum;
        for (const auto& cost : costs) {
            sum.cpu += cost.cpu;
            sum.wall += cost.wall;
        }
        return sum;
    }
};

struct SideBySide {
    Figures engine;
    Figures program;
};

std::map<QString, SideBySide> results;
std::map<QString, Corpus> corpora;
Cost programLoad;
Cost engineLoad;

void keepCheapest(Figures& figures, qsizetype clip, Cost cost, const QString& hypothesis)
{
    if (figures.costs.size() <= clip) {
        figures.costs.append(cost);
        figures.hypotheses.append(hypothesis);
        return;
    }
    figures.costs[clip].cpu = std::min(figures.costs[clip].cpu, cost.cpu);
    figures.costs[clip].wall = std::min(figures.costs[clip].wall, cost.wall);
    figures.hypotheses[clip] = hypothesis;
}

// Each iteration runs every clip through both, one right after the other (their order
// alternating), so that both see the same load on a shared machine.
void BM_SideBySide(benchmark::State& state, QString corpusName)
{
    const Corpus& corpus = corpora[corpusName];
    if (corpus.clips.isEmpty()) {
        state.SkipWithError("corpus not available");
        return;
    }
    const AppleSpeechProvider engine(QStringLiteral("en-US"));
    const STTOptions options{{}, {QStringLiteral("en")}, PCM::sampleRate};
    auto& figures = results[corpusName];
    int round = 0;
    for (auto _ : state) {
        double engineSeconds = 0;
        for (qsizetype i = 0; i < corpus.clips.size(); ++i) {
            const auto& clip = corpus.clips[i];
            auto runEngine = [&] {
                const double cpuBefore = threadCpuSeconds();
                QElapsedTimer timer;
                timer.start();
                const QString text = engine.transcribe(clip.pcm, options).text;
                const Cost cost{threadCpuSeconds() - cpuBefore, double(timer.nsecsElapsed()) / 1e9};
                engineSeconds += cost.wall;
                keepCheapest(figures.engine, i, cost, text);
            };
            auto runProgramOnce = [&] {
                const auto [cost, text] = runProgram(clip.file);
                keepCheapest(figures.program, i,
                             {std::max(0.0, cost.cpu - programLoad.cpu), std::max(0.0, cost.wall - programLoad.wall)},
                             text);
            };
            if ((round + i) % 2 == 0) {
                runEngine();
                runProgramOnce();
            } else {
                runProgramOnce();
                runEngine();
            }
        }
        state.SetIterationTime(engineSeconds);
        ++round;
    }
    state.counters["engine_rtf"] = figures.engine.total().cpu / corpus.seconds;
    state.counters["program_rtf"] = figures.program.total().cpu / corpus.seconds;
    state.counters["engine_wer"] = wordErrorRate(corpus.clips, figures.engine.hypotheses);
    state.counters["program_wer"] = wordErrorRate(corpus.clips, figures.program.hypotheses);
}

void summarise()
{
    std::printf("\nReal-time factor: processor seconds per second of audio (wall seconds in brackets).\n");
    std::printf("%-10s %7s | %-30s | %-30s | %s\n", "corpus", "audio s", "our engine", "pocketsphinx_continuous",
                "ratio  same text");
    for (const auto& [name, corpus] : corpora) {
        const auto found = results.find(name);
        if (found == results.end() || found->second.engine.costs.isEmpty())
            continue;
        const auto& [ours, theirs] = found->second;
        int same = 0;
        for (qsizetype i = 0; i < corpus.clips.size(); ++i)
            same += ours.hypotheses.value(i) == theirs.hypotheses.value(i) ? 1 : 0;
        const Cost a = ours.total();
        const Cost b = theirs.total();
        std::printf("%-10s %7.2f | RTF %.3f (%.3f)  WER %5.1f%% | RTF %.3f (%.3f)  WER %5.1f%% | %.3f  %d/%lld\n",
                    qPrintable(name), corpus.seconds, a.cpu / corpus.seconds, a.wall / corpus.seconds,
                    100 * wordErrorRate(corpus.clips, ours.hypotheses), b.cpu / corpus.seconds, b.wall / corpus.seconds,
                    100 * wordErrorRate(corpus.clips, theirs.hypotheses), a.cpu / b.cpu, same,
                    static_cast<long long>(corpus.clips.size()));
        for (qsizetype i = 0; i < corpus.clips.size(); ++i) {
            if (ours.hypotheses.value(i) == theirs.hypotheses.value(i))
                continue;
            std::printf("  %s\n    reference: %s\n    ours:      %s\n    program:   %s\n",
                        qPrintable(QFileInfo(corpus.clips[i].file).fileName()), qPrintable(corpus.clips[i].reference),
                        qPrintable(ours.hypotheses.value(i)), qPrintable(theirs.hypotheses.value(i)));
        }
    }
    std::printf("Model load (not counted above): our engine %.3f s (%.3f) once; the program %.3f s (%.3f) on every run\n",
                engineLoad.cpu, engineLoad.wall, programLoad.cpu, programLoad.wall);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("pocketsphinx_continuous")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty() || !AppleSpeechProvider::isAvailable()) {
        std::fprintf(stderr, "needs pocketsphinx, pocketsphinx-en-us, pocketsphinx-testdata and espeak-ng\n");
        return 1;
    }
    QTemporaryDir folder;
    for (Corpus corpus : {librivox(), synthesised(folder.path())}) {
        for (const auto& clip : corpus.clips)
            corpus.seconds += PCM::duration(clip.pcm, PCM::sampleRate);
        corpora[corpus.name] = corpus;
    }

    // The program's own start-up: the fastest of five runs on 0.1 s of silence.
    const QString silence = folder.path() + QStringLiteral("/silence.wav");
    QFile out(silence);
    out.open(QIODevice::WriteOnly);
    out.write(PCM::wav(QByteArray(3200, '\0'), PCM::sampleRate));
    out.close();
    programLoad = {1e9, 1e9};
    for (int i = 0; i < 5; ++i) {
        const Cost cost = runProgram(silence).first;
        programLoad = {std::min(programLoad.cpu, cost.cpu), std::min(programLoad.wall, cost.wall)};
    }
    const double cpuBefore = threadCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    AppleSpeechProvider(QStringLiteral("en-US")).prepare();
    engineLoad = {threadCpuSeconds() - cpuBefore, double(timer.nsecsElapsed()) / 1e9};

    for (const auto& [name, corpus] : corpora) {
        benchmark::RegisterBenchmark(("SideBySide/" + name.toStdString()).c_str(), BM_SideBySide, name)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summarise();
    return 0;
}
