// Accuracy through the microphone: the takes of librivox_takes.h played into a virtual
// microphone (a PulseAudio null sink whose monitor is the default source, as the desktop
// test has it) while the dictation controller records it through the program's own
// capture (the sound server's stream, the capture queue, the resampler to 16 kHz) with the
// trigger key held, and let go half a second after the take ends, as the desktop test does. The
// word error rate of what the controller heard, beside the same engine decoding the file,
// and beside the same controller fed the file's exact samples by a fake microphone (what
// the pipeline costs without the sound server). Each side keeps its own decoders and its
// own last cepstral mean, carried from take to take as in the program.
//
// Then what the capture did to each take: its captured samples lined up with the file's
// (captured_audio_diff.h): lag, gain, what is left after the file is taken out, clipping,
// holes, the level per 1 kHz band, and what is missing at either end.
//
// Run it with bench/mic_accuracy.sh, which starts a private PulseAudio with the virtual
// microphone. TOVIK_BENCH_TAKES picks the takes ("clips,last-word,30s,120s"; default all but
// "30s"; "last-word": each recording let go at its last word),
// TOVIK_BENCH_ROUNDS the rounds (default 1), TOVIK_BENCH_SAVE a folder that keeps every
// captured take as a WAV file beside its file, TOVIK_BENCH_FAKE=0 skips the fake microphone,
// TOVIK_BENCH_LATENCY the player's buffer in ms (default 200; with 20, as the desktop test
// had it, the player runs dry on a loaded machine and the microphone hears holes of silence).

#include <benchmark/benchmark.h>
#include "engine_waits.h"

#include "captured_audio_diff.h"
#include "core/model_hub/model_location.h"
#include "core/whisper/whisper_recognizer.h"
#include "dictation_rig.h"
#include "librivox_takes.h"

#include "app/pipeline/captured_dictation.h"
#include "core/log/log.h"
#include "core/providers/pocketsphinx_recognizer.h"
#include "platform/linux/pulse_audio_input.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

using namespace tovik;
using namespace tovik::bench;

namespace {

enum Side { file, fake, mic, sides };
const char* const sideNames[sides] = {"file decode", "pipeline, exact samples", "through the microphone"};

struct Corpus {
    QString name;
    std::vector<Take> takes;
    QStringList files;
    double hold = 0.5; // seconds the key stays down after the take has been played
};

struct Outcome {
    QString text;
    std::vector<std::int16_t> captured;
};

std::vector<Corpus> corpora;
std::map<QString, Outcome> outcomes[sides]; // by take name, the last round's
std::map<QString, CaptureDiff> diffs;
bool withFake = true;
QString saveFolder;
QString folder;
QString playLatency = QStringLiteral("200");

std::shared_ptr<SpeechRecognizer> recognizers[sides];
std::shared_ptr<SpeechRecognizer> current;

// A controller over fakes that records from `input`, and what its capture sink got.
struct Rig : DictationRig {
    std::optional<CapturedDictation> captured;

    explicit Rig(std::shared_ptr<AudioInput> input)
        : DictationRig([] { return std::make_shared<DictationStore>(); }, [] { return current; }, std::move(input))
    {
        controller->captureSink = [this](const CapturedDictation& dictation) { captured = dictation; };
    }

    // Presses the key, runs `play` (which returns once the take has been heard), holds the
    // key a little longer and lets go; the dictation the controller made of it.
    std::optional<CapturedDictation> dictate(const std::function<void()>& play, double hold)
    {
        captured.reset();
        trigger(true);
        QElapsedTimer waited;
        waited.start();
        while (!controller->session() && waited.elapsed() < 10000)
            pump(1);
        if (!controller->session())
            return std::nullopt;
        play();
        pump(int(hold * 1000));
        trigger(false);
        waited.restart();
        while (!captured && waited.elapsed() < 120000)
            pump(1);
        if (!captured) {
            Log::flush();
            QFile log(Log::fileURL());
            log.open(QIODevice::ReadOnly);
            std::fprintf(stderr, "no dictation 120 s after the release:\n%s\n", log.readAll().right(4000).constData());
        }
        pump(100);
        return captured;
    }
};

std::unique_ptr<Rig> micRig;
std::unique_ptr<Rig> fakeRig;

Outcome decodeFile(const Take& take)
{
    const AppleSpeechProvider engine(QStringLiteral("en-US"), recognizers[file]);
    auto stream = engine.openStream(STTOptions{{}, {QStringLiteral("en")}, PCM::sampleRate});
    const QByteArray pcm = take.pcm();
    for (qsizetype at = 0; at < pcm.size(); at += 640)
        stream->send(pcm.mid(at, 640));
    return {stream->finish().text, take.samples};
}

Outcome throughMicrophone(const QString& wav, double hold)
{
    current = recognizers[mic];
    const auto dictation = micRig->dictate([&] {
        QProcess player;
        player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=") + playLatency, wav});
        player.waitForStarted();
        while (player.state() != QProcess::NotRunning)
            pump(5);
        if (player.exitCode() != 0)
            std::fprintf(stderr, "paplay failed: %s\n", player.readAllStandardError().constData());
    }, hold);
    if (!dictation)
        return {};
    return {dictation->transcript ? dictation->transcript->text : QString(), PCM::samples(dictation->pcm)};
}

Outcome throughFakeMicrophone(const Take& take, double hold)
{
    current = recognizers[fake];
    const auto dictation = fakeRig->dictate([&] {
        // What the virtual microphone gives after a take: digital silence until the release.
        std::vector<float> samples = PCM::floats(take.pcm());
        samples.resize(samples.size() + std::size_t(hold * 16000), 0.0f);
        fakeRig->microphone->play(samples);
        // All but what the resampler still holds back.
        const qsizetype bytes = qsizetype(samples.size()) * 2 - 2048;
        while (fakeRig->controller->session() && fakeRig->controller->session()->pcm->size() < bytes)
            pump(1);
    }, hold);
    if (!dictation)
        return {};
    return {dictation->transcript ? dictation->transcript->text : QString(), PCM::samples(dictation->pcm)};
}

void save(const QString& name, const std::vector<std::int16_t>& samples)
{
    QFile out(saveFolder + u'/' + name + QStringLiteral(".wav"));
    if (out.open(QIODevice::WriteOnly))
        out.write(PCM::wav(QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * 2)),
                           PCM::sampleRate));
}

void BM_ThroughTheMicrophone(benchmark::State& state, std::size_t index)
{
    const Corpus& corpus = corpora[index];
    for (auto _ : state) {
        double micSeconds = 0;
        for (std::size_t i = 0; i < corpus.takes.size(); ++i) {
            const Take& take = corpus.takes[i];
            outcomes[file][take.name] = decodeFile(take);
            if (withFake)
                outcomes[fake][take.name] = throughFakeMicrophone(take, corpus.hold);
            QElapsedTimer wall;
            wall.start();
            outcomes[mic][take.name] = throughMicrophone(corpus.files[qsizetype(i)], corpus.hold);
            micSeconds += double(wall.nsecsElapsed()) / 1e9;
            std::fprintf(stderr, "%s: %s\n", qPrintable(take.name), qPrintable(outcomes[mic][take.name].text));
            diffs[take.name] = compareCapture(take.samples, outcomes[mic][take.name].captured);
            if (!saveFolder.isEmpty()) {
                save(take.name + QStringLiteral("-file"), take.samples);
                save(take.name + QStringLiteral("-mic"), outcomes[mic][take.name].captured);
                if (withFake)
                    save(take.name + QStringLiteral("-fake"), outcomes[fake][take.name].captured);
            }
        }
        state.SetIterationTime(micSeconds);
    }
}

void summarise()
{
    std::printf("\nWord error rate of the same takes:\n%-7s %8s", "takes", "audio s");
    for (const char* name : sideNames)
        std::printf(" | %-28s", name);
    std::printf("\n");
    for (const Corpus& corpus : corpora) {
        double seconds = 0;
        for (const Take& take : corpus.takes)
            seconds += take.seconds();
        std::printf("%-7s %8.1f", qPrintable(corpus.name), seconds);
        for (int side = 0; side < sides; ++side) {
            qsizetype wrong = 0;
            qsizetype total = 0;
            for (const Take& take : corpus.takes) {
                const auto found = outcomes[side].find(take.name);
                const auto [errors, words] =
                    wordErrors(take.reference, found == outcomes[side].end() ? QString() : found->second.text);
                wrong += errors;
                total += words;
            }
            if (side == fake && !withFake)
                std::printf(" | %-28s", "-");
            else
                std::printf(" | WER %5.1f%% (%3lld/%3lld)        ", total ? 100.0 * double(wrong) / double(total) : 0.0,
                            static_cast<long long>(wrong), static_cast<long long>(total));
        }
        std::printf("\n");
    }
    std::printf("\nWhat the capture did to each take (lag: capture samples before the file's first, at its start and "
                "its end; residue: file over what is left once the scaled file is taken out; bands: capture minus "
                "file in dB, 0-1 ... 7-8 kHz):\n");
    for (const Corpus& corpus : corpora) {
        for (const Take& take : corpus.takes) {
            const CaptureDiff& d = diffs[take.name];
            std::printf("  %-10s lag %6ld/%6ld corr %.3f gain %+6.2f dB residue %5.1f dB level %6.1f/%6.1f dBFS "
                        "clipped %ld holes %ld missing %.3f s + %.3f s, after %.2f s; bands",
                        qPrintable(take.name), d.lagStart, d.lagEnd, d.correlation, d.gainDB, d.residueDB, d.fileDB,
                        d.captureDB, d.clipped, d.zeroRuns, d.missingStart, d.missingEnd, d.extraEnd);
            for (const double band : d.bandDB)
                std::printf(" %+5.1f", band);
            std::printf("\n");
        }
    }
    for (const Corpus& corpus : corpora) {
        for (const Take& take : corpus.takes) {
            if (take.seconds() > 10)
                continue;
            std::printf("  %s reference:   %s\n", qPrintable(take.name), qPrintable(take.reference));
            for (int side = 0; side < sides; ++side)
                if (side != fake || withFake)
                    std::printf("  %s %-12.12s %s\n", qPrintable(take.name), sideNames[side],
                                qPrintable(outcomes[side][take.name].text));
        }
    }
}

bool virtualMicrophoneRuns()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
    return pactl.waitForFinished(5000) && pactl.exitCode() == 0 && pactl.readAllStandardOutput().contains("vmic");
}

void addCorpus(const QString& name, std::vector<Take> takes, double hold = 0.5)
{
    Corpus corpus{name, {}, {}, hold};
    for (Take& take : takes) {
        const QString path = folder + u'/' + name + u'-' + take.name + QStringLiteral(".wav");
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(PCM::wav(take.pcm(), PCM::sampleRate));
        corpus.files.append(path);
        const QString taken = take.name;
        corpus.takes.push_back(std::move(take));
        corpus.takes.back().name = name + u'-' + taken;
    }
    corpora.push_back(std::move(corpus));
}

// Each recording after half a second of room tone, let go the moment its last word has
// been played.
std::vector<Take> releasedAtLastWord()
{
    const auto recordings = librivoxRecordings();
    RoomTone tone(roomToneLevel(recordings));
    std::vector<Take> takes;
    for (const auto& recording : recordings)
        takes.push_back(asDictation(recording.id.section(u'-', -1), recording.reference, recording.samples,
                                    lastWordEnd(recording.samples), tone, false));
    return takes;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    bench::useScratchHome(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!AppleSpeechProvider::isAvailable() || librivoxClips().empty()) {
        std::fprintf(stderr, "needs pocketsphinx-en-us and pocketsphinx-testdata\n");
        return 1;
    }
    if (!virtualMicrophoneRuns() || QStandardPaths::findExecutable(QStringLiteral("paplay")).isEmpty()) {
        std::fprintf(stderr, "needs a PulseAudio server with the virtual microphone: run bench/mic_accuracy.sh\n");
        return 1;
    }
    QTemporaryDir takes;
    folder = takes.path();
    saveFolder = qEnvironmentVariable("TOVIK_BENCH_SAVE");
    if (!saveFolder.isEmpty())
        QDir().mkpath(saveFolder);
    playLatency = qEnvironmentVariable("TOVIK_BENCH_LATENCY", playLatency);
    withFake = qEnvironmentVariable("TOVIK_BENCH_FAKE") != QStringLiteral("0");
    const QStringList wanted =
        qEnvironmentVariable("TOVIK_BENCH_TAKES", QStringLiteral("clips,last-word,120s")).split(u',', Qt::SkipEmptyParts);
    if (wanted.contains(QStringLiteral("clips")))
        addCorpus(QStringLiteral("clips"), librivoxClips());
    if (wanted.contains(QStringLiteral("last-word")))
        addCorpus(QStringLiteral("last"), releasedAtLastWord(), 0);
    if (wanted.contains(QStringLiteral("30s")))
        addCorpus(QStringLiteral("30s"), {librivoxLongTake(QStringLiteral("30s"), 1)});
    if (wanted.contains(QStringLiteral("120s")))
        addCorpus(QStringLiteral("120s"), {librivoxLongTake(QStringLiteral("120s"), 4)});
    const int rounds = std::max(1, qEnvironmentVariableIntValue("TOVIK_BENCH_ROUNDS"));

    // The on-device engine the program would use: the Whisper model TOVIK_ON_DEVICE_MODEL
    // names, else pocketsphinx; each side has its own.
    const auto whisperFolder = hub::locateOnDeviceModel(QStringLiteral("en-US"));
    for (auto& recognizer : recognizers) {
        if (whisperFolder)
            recognizer = std::make_shared<whisper::WhisperRecognizer>([whisperFolder] { return whisperFolder; });
        else
            recognizer = std::make_shared<PocketSphinxRecognizer>(PocketSphinxRecognizer::defaultModelFolder());
        recognizer->prepare(QStringLiteral("en-US"));
    }
    std::printf("The on-device engine: %s\n", whisperFolder ? qPrintable(whisperFolder->path) : "pocketsphinx");
    auto input = std::make_shared<PulseAudioInput>();
    const AudioHardwareFormat format = input->hardwareFormat();
    std::printf("The sound server's microphone: %d Hz, %d channels\n", format.sampleRate, format.channels);
    micRig = std::make_unique<Rig>(input);
    if (withFake)
        fakeRig = std::make_unique<Rig>(nullptr);
    pump(300);

    for (std::size_t i = 0; i < corpora.size(); ++i) {
        benchmark::RegisterBenchmark(("ThroughTheMicrophone/" + corpora[i].name.toStdString()).c_str(),
                                     BM_ThroughTheMicrophone, i)
            ->UseManualTime()
            ->Iterations(rounds)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summarise();
    micRig.reset();
    fakeRig.reset();
    Log::flush();
    return 0;
}
