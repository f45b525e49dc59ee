// The on-device engine next to the bare pocketsphinx programs, on the same audio: the
// five librivox recordings of Debian's pocketsphinx-testdata and their joins into takes
// of about 30 s and 120 s (librivox_takes.h). Our engine decodes each take as its live
// stream does in a dictation; pocketsphinx_continuous decodes the file as a live stream
// from the model's own starting point, pocketsphinx_batch as one whole utterance. Reports
// the word error rate of each against the reference texts and the real-time factor.
//
// Work is counted in processor seconds, which a busy machine disturbs far less than wall
// time. A program loads its model on every run: its decoding costs what a run costs minus
// what a run on 0.1 s of silence (the load) costs. Each take goes through all three in
// every round, in turn; the cheapest round of each counts.

#include <benchmark/benchmark.h>
#include "engine_waits.h"

#include "librivox_takes.h"

#include "core/providers/apple_speech_provider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <map>
#include <sys/resource.h>

using namespace tovik;
using namespace tovik::bench;

namespace {

enum Side { ours, continuous, batch, sides };
const char* const sideNames[sides] = {"our engine", "pocketsphinx_continuous", "pocketsphinx_batch"};

struct Corpus {
    QString name;
    std::vector<Take> takes;
    QStringList files; // the takes as WAV files, for the programs
};

struct Figures {
    std::map<QString, double> cpu; // cheapest, per take
    std::map<QString, QString> text;
};

std::vector<Corpus> corpora;
std::map<QString, Figures> results[sides];
double programLoad[sides] = {0, 0, 0};
QString folder;

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

QStringList modelArguments()
{
    return {QStringLiteral("-hmm"), englishModelFolder + QStringLiteral("/en-us"), QStringLiteral("-lm"),
            englishModelFolder + QStringLiteral("/en-us.lm.bin"), QStringLiteral("-dict"),
            englishModelFolder + QStringLiteral("/cmudict-en-us.dict"), QStringLiteral("-logfn"),
            QStringLiteral("/dev/null")};
}

// One run of a program on a WAV file: processor seconds and the words it printed.
std::pair<double, QString> runProgram(Side side, const QString& file)
{
    QProcess program;
    QStringList arguments = modelArguments();
    QString hypothesis = folder + QStringLiteral("/batch.hyp");
    if (side == continuous) {
        arguments << QStringLiteral("-infile") << file;
    } else {
        const QString control = folder + QStringLiteral("/batch.ctl");
        QFile list(control);
        list.open(QIODevice::WriteOnly | QIODevice::Truncate);
        list.write(QFileInfo(file).completeBaseName().toUtf8() + '\n');
        list.close();
        QFile::remove(hypothesis);
        arguments << QStringLiteral("-adcin") << QStringLiteral("yes") << QStringLiteral("-adchdr")
                  << QStringLiteral("44") << QStringLiteral("-cepdir") << QFileInfo(file).absolutePath()
                  << QStringLiteral("-cepext") << QStringLiteral(".wav") << QStringLiteral("-ctl") << control
                  << QStringLiteral("-hyp") << hypothesis;
    }
    const double before = childrenCpuSeconds();
    program.start(side == continuous ? QStringLiteral("pocketsphinx_continuous") : QStringLiteral("pocketsphinx_batch"),
                  arguments);
    program.waitForFinished(-1);
    const double cpu = childrenCpuSeconds() - before;
    QString text;
    if (side == continuous) {
        text = QString::fromUtf8(program.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).join(u' ');
    } else {
        QFile out(hypothesis);
        out.open(QIODevice::ReadOnly);
        text = QString::fromUtf8(out.readAll()).section(u'(', 0, 0).simplified();
    }
    return {cpu, text};
}

// Our engine: the take fed to its live stream in 20 ms pieces, as the microphone hands
// them on, then finished.
std::pair<double, QString> runEngine(const Take& take)
{
    const AppleSpeechProvider engine(QStringLiteral("en-US"));
    const STTOptions options{{}, {QStringLiteral("en")}, PCM::sampleRate};
    const QByteArray pcm = take.pcm();
    const double before = processCpuSeconds();
    auto stream = engine.openStream(options);
    for (qsizetype at = 0; at < pcm.size(); at += 640)
        stream->send(pcm.mid(at, 640));
    const QString text = stream->finish().text;
    return {processCpuSeconds() - before, text};
}

void keep(Side side, const QString& corpus, const QString& take, double cpu, const QString& text)
{
    Figures& figures = results[side][corpus];
    const auto found = figures.cpu.find(take);
    figures.cpu[take] = found == figures.cpu.end() ? cpu : std::min(found->second, cpu);
    figures.text[take] = text;
}

void BM_SideBySide(benchmark::State& state, std::size_t index)
{
    const Corpus& corpus = corpora[index];
    int round = 0;
    for (auto _ : state) {
        double ourSeconds = 0;
        for (std::size_t i = 0; i < corpus.takes.size(); ++i) {
            const Take& take = corpus.takes[i];
            for (int turn = 0; turn < sides; ++turn) {
                const Side side = Side((turn + round + int(i)) % sides);
                if (side == ours) {
                    QElapsedTimer wall;
                    wall.start();
                    const auto [cpu, text] = runEngine(take);
                    ourSeconds += double(wall.nsecsElapsed()) / 1e9;
                    keep(ours, corpus.name, take.name, cpu, text);
                } else {
                    const auto [cpu, text] = runProgram(side, corpus.files[qsizetype(i)]);
                    keep(side, corpus.name, take.name, std::max(0.0, cpu - programLoad[side]), text);
                }
            }
        }
        state.SetIterationTime(ourSeconds);
        ++round;
    }
}

void summarise()
{
    std::printf("\nWord error rate, and real-time factor (processor seconds per second of audio):\n");
    std::printf("%-7s %8s", "take", "audio s");
    for (const char* name : sideNames)
        std::printf(" | %-27s", name);
    std::printf("\n");
    for (const Corpus& corpus : corpora) {
        double seconds = 0;
        for (const Take& take : corpus.takes)
            seconds += take.seconds();
        std::printf("%-7s %8.1f", qPrintable(corpus.name), seconds);
        for (int side = 0; side < sides; ++side) {
            const Figures& figures = results[side][corpus.name];
            qsizetype wrong = 0;
            qsizetype total = 0;
            double cpu = 0;
            for (const Take& take : corpus.takes) {
                const auto [errors, words] = wordErrors(take.reference, figures.text.count(take.name) ? figures.text.at(take.name) : QString());
                wrong += errors;
                total += words;
                cpu += figures.cpu.count(take.name) ? figures.cpu.at(take.name) : 0;
            }
            std::printf(" | WER %5.1f%% (%3lld/%3lld) RTF %.3f", total ? 100.0 * double(wrong) / double(total) : 0.0,
                        static_cast<long long>(wrong), static_cast<long long>(total), cpu / seconds);
        }
        std::printf("\n");
    }
    std::printf("Program load (subtracted above): continuous %.3f s, batch %.3f s of processor time per run\n",
                programLoad[continuous], programLoad[batch]);
    for (const Corpus& corpus : corpora) {
        for (const Take& take : corpus.takes) {
            if (take.seconds() > 10)
                continue;
            std::printf("  %s reference:  %s\n", qPrintable(take.name), qPrintable(take.reference));
            for (int side = 0; side < sides; ++side)
                std::printf("  %s %-11.11s %s\n", qPrintable(take.name), sideNames[side],
                            qPrintable(results[side][corpus.name].text[take.name]));
        }
    }
}

void writeTake(Corpus& corpus, const Take& take)
{
    const QString file = folder + u'/' + corpus.name + u'-' + take.name + QStringLiteral(".wav");
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(PCM::wav(take.pcm(), PCM::sampleRate));
    corpus.takes.push_back(take);
    corpus.files.append(file);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("pocketsphinx_continuous")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pocketsphinx_batch")).isEmpty()
        || !AppleSpeechProvider::isAvailable() || librivoxClips().empty()) {
        std::fprintf(stderr, "needs pocketsphinx, pocketsphinx-en-us and pocketsphinx-testdata\n");
        return 1;
    }
    QTemporaryDir temporary;
    folder = temporary.path();
    Corpus clips{QStringLiteral("clips"), {}, {}};
    for (const Take& take : librivoxClips())
        writeTake(clips, take);
    Corpus thirty{QStringLiteral("30s"), {}, {}};
    writeTake(thirty, librivoxLongTake(QStringLiteral("30s"), 1));
    Corpus long120{QStringLiteral("120s"), {}, {}};
    writeTake(long120, librivoxLongTake(QStringLiteral("120s"), 4));
    corpora = {clips, thirty, long120};

    // A program's own start-up: the cheapest of three runs on 0.1 s of silence.
    const QString silence = folder + QStringLiteral("/silence.wav");
    QFile out(silence);
    out.open(QIODevice::WriteOnly);
    out.write(PCM::wav(QByteArray(3200, '\0'), PCM::sampleRate));
    out.close();
    for (Side side : {continuous, batch}) {
        programLoad[side] = 1e9;
        for (int i = 0; i < 3; ++i)
            programLoad[side] = std::min(programLoad[side], runProgram(side, silence).first);
    }
    AppleSpeechProvider(QStringLiteral("en-US")).prepare(); // our engine loads its model at the key press

    for (std::size_t i = 0; i < corpora.size(); ++i) {
        benchmark::RegisterBenchmark(("SideBySide/" + corpora[i].name.toStdString()).c_str(), BM_SideBySide, i)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summarise();
    return 0;
}
