// Key-up to text: the whole dictation pipeline after the release of the trigger key (stop
// of the capture, voice activity, transcription by the on-device engine, cleanup by local
// rules with no model, finishing, and the paste handed to the inserter), next to the bare
// pocketsphinx decoder on the same recordings, in one run. The five librivox recordings of
// Debian's pocketsphinx-testdata are played as the microphone with half a second of
// silence before and after, as a take has; the decoder gets exactly that audio.
//
// Each round runs every clip through both, back to back; the fastest of the rounds counts,
// the usual way to see through a busy machine. The goal: the pipeline within 1.15 times
// the decoder alone.

#include <benchmark/benchmark.h>

#include "app/insertion/keyboard_layout.h"
#include "app/insertion/waiter.h"
#include "app/pipeline/audio_devices.h"
#include "app/pipeline/dictation_controller.h"
#include "app/pipeline/fake_audio_input.h"
#include "app/pipeline/sounds.h"
#include "core/audio/pcm.h"
#include "core/log/log.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/pocketsphinx_decoder.h"
#include "core/providers/stt_registry.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "platform/accessibility/ax_names.h"
#include "platform/fake/fake_accessibility.h"
#include "platform/fake/fake_key_source.h"
#include "platform/fake/fake_keyboard.h"
#include "platform/fake/fake_layout_source.h"
#include "platform/fake/fake_workspace.h"
#include "platform/fake/in_memory_clipboard.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace tovik;

namespace {

const QString librivox = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox");
const QString modelFolder = QStringLiteral("/usr/share/pocketsphinx/model/en-us");

struct Clip {
    QString name;
    std::vector<float> take; // 16 kHz mono, with the silence around it
    double seconds = 0;
};

std::vector<Clip> clips()
{
    std::vector<Clip> found;
    for (const QString& name : QDir(librivox).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name)) {
        QFile file(QDir(librivox).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto decoded = PCM::pcmFromWAV(file.readAll());
        if (!decoded || decoded->sampleRate != 16000)
            continue;
        std::vector<float> take(8000, 0.0f);
        const std::vector<float> speech = PCM::floats(decoded->pcm);
        take.insert(take.end(), speech.begin(), speech.end());
        take.insert(take.end(), 8000, 0.0f);
        found.push_back({name.chopped(4).section(QLatin1Char('-'), -1), take, double(take.size()) / 16000});
    }
    return found;
}

class NoCue final : public CuePlayer {
public:
    void play() override {}
    void stop() override {}
    bool isPlaying() const override { return false; }
};

class NoDevices final : public AudioDevices::Source {
public:
    QList<AudioInputDevice> inputs() override { return {}; }
    std::optional<quint32> defaultInputID() override { return std::nullopt; }
};

// The controller over fakes: the focused editable field of another application, no
// sound, a microphone that plays the take, and a history in memory.
struct Harness {
    platform::FakeKeySource keys;
    platform::InMemoryClipboard clipboard;
    platform::FakeKeyPoster poster;
    platform::FakeKeyboardState keyboard;
    platform::FakeAccessibility accessibility;
    platform::FakeWorkspace workspace;
    ClockWaiter waiter;
    std::shared_ptr<FakeAudioInput> microphone = std::make_shared<FakeAudioInput>();
    std::unique_ptr<DictationController> controller;
    QElapsedTimer clock;
    qint64 pastedAt = -1;
    QString typed;

    Harness()
    {
        auto layout = std::make_shared<platform::FakeLayoutSource>();
        layout->setKeys({{54, QStringLiteral("c")}, {55, QStringLiteral("v")}, {53, QStringLiteral("x")}});
        KeyboardLayout::setSource(layout);
        AudioDevices::setSource(std::make_shared<NoDevices>());
        Sounds::setPlayerFactory([](const QUrl&) { return std::make_unique<NoCue>(); });
        Providers::registerSTT(QStringLiteral("apple/speech"), QStringLiteral("Apple speech"),
                               [] { return std::make_shared<AppleSpeechProvider>(QStringLiteral("en-US")); });
        workspace.setFrontmost(platform::RunningApp{100, QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), {}});
        auto field = platform::FakeAXElement::make({{platform::AXNames::role, platform::AXNames::textField}});
        accessibility.setFocused(field);
        microphone->setFormat({16000, 1, true});
        poster.setOnPost([this](const platform::KeyStroke&) {
            if (pastedAt < 0) {
                pastedAt = clock.nsecsElapsed();
                typed = clipboard.plainText().value_or(QString());
            }
        });
        controller = std::make_unique<DictationController>(DictationController::Services{
            keys, Inserter::Services{clipboard, poster, keyboard, accessibility, workspace, waiter}, microphone,
            std::shared_ptr<QAAudioQueue>(), [] { return std::make_shared<DictationStore>(); }, 0.4});
        controller->start();
        clock.start();
    }

    void pump(int ms)
    {
        QElapsedTimer wait;
        wait.start();
        // At least one pass, so that pump(0) still delivers what is waiting.
        do {
            QCoreApplication::processEvents();
            QThread::usleep(200);
        } while (wait.elapsed() < ms);
    }

    void trigger(bool down)
    {
        const auto held = down ? platform::KeyModifiers(platform::KeyModifier::Super | platform::KeyModifier::RightSuper)
                               : platform::KeyModifiers();
        keys.send({platform::KeyEventKind::FlagsChanged, 134, platform::KeySyms::SuperR, held, false, false, 0});
    }

    // Seconds from the release of the key to the paste of the text.
    double dictate(const Clip& clip)
    {
        QElapsedTimer held;
        held.start();
        trigger(true);
        microphone->deliver(clip.take, 160);
        // Wait until the capture has handed on the whole take, as if the speaker had just
        // finished; the release comes after it.
        const qsizetype bytes = qsizetype(clip.take.size()) * 2;
        while (!controller->session() || controller->session()->pcm->size() < bytes - 2048)
            pump(1);
        // A hold shorter than a quarter second would be a tap.
        pump(std::max<int>(20, int(400 - held.elapsed())));
        pastedAt = -1;
        const qint64 release = clock.nsecsElapsed();
        trigger(false);
        QElapsedTimer waited;
        waited.start();
        while (pastedAt < 0) {
            pump(0);
            if (waited.elapsed() > 60000) {
                Log::flush();
                QFile log(Log::fileURL());
                log.open(QIODevice::ReadOnly);
                std::fprintf(stderr, "no paste after 60 s:\n%s\n", log.readAll().constData());
                return -1;
            }
        }
        // Let the record be stored before the next take.
        pump(50);
        return double(pastedAt - release) / 1e9;
    }
};

struct Figures {
    std::map<QString, double> pipeline; // fastest seconds per clip
    std::map<QString, double> decoder;
    std::map<QString, QString> typed;
    std::map<QString, QString> decoded;
};

Figures figures;
std::vector<Clip> corpus;
Harness* harness = nullptr;
PocketSphinxDecoder* decoder = nullptr;

void keep(std::map<QString, double>& into, const QString& clip, double seconds)
{
    const auto found = into.find(clip);
    into[clip] = found == into.end() ? seconds : std::min(found->second, seconds);
}

void BM_KeyUpToText(benchmark::State& state)
{
    if (corpus.empty() || !harness || !decoder) {
        state.SkipWithError("pocketsphinx test data or model not installed");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        double total = 0;
        for (std::size_t i = 0; i < corpus.size(); ++i) {
            const Clip& clip = corpus[i];
            auto runPipeline = [&] {
                const double seconds = harness->dictate(clip);
                keep(figures.pipeline, clip.name, seconds);
                figures.typed[clip.name] = harness->typed;
                total += seconds;
            };
            auto runDecoder = [&] {
                const QByteArray pcm = PCM::dataFromFloats(clip.take);
                const std::vector<std::int16_t> samples = PCM::samples(pcm);
                QElapsedTimer timer;
                timer.start();
                const auto decoded = decoder->decode(samples);
                keep(figures.decoder, clip.name, double(timer.nsecsElapsed()) / 1e9);
                figures.decoded[clip.name] = decoded.text;
            };
            if ((round + int(i)) % 2 == 0) {
                runPipeline();
                runDecoder();
            } else {
                runDecoder();
                runPipeline();
            }
        }
        state.SetIterationTime(total);
        ++round;
    }
}

void report()
{
    if (figures.pipeline.empty())
        return;
    std::printf("\nKey-up to text (pipeline) next to the bare decoder, fastest of the rounds:\n");
    std::printf("%-6s %8s %12s %12s %8s\n", "clip", "audio s", "pipeline ms", "decoder ms", "ratio");
    double pipelineTotal = 0;
    double decoderTotal = 0;
    for (const Clip& clip : corpus) {
        const double p = figures.pipeline[clip.name];
        const double d = figures.decoder[clip.name];
        pipelineTotal += p;
        decoderTotal += d;
        std::printf("%-6s %8.2f %12.1f %12.1f %8.3f\n", clip.name.toUtf8().constData(), clip.seconds, p * 1000, d * 1000, p / d);
    }
    std::printf("%-6s %8s %12.1f %12.1f %8.3f  (goal: at most 1.15)\n", "all", "", pipelineTotal * 1000, decoderTotal * 1000,
                pipelineTotal / decoderTotal);
    for (const Clip& clip : corpus)
        std::printf("  %s typed: %s\n  %s bare:  %s\n", clip.name.toUtf8().constData(),
                    figures.typed[clip.name].toUtf8().constData(), clip.name.toUtf8().constData(),
                    figures.decoded[clip.name].toUtf8().constData());
}

} // namespace

BENCHMARK(BM_KeyUpToText)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The user's own settings, history and log stay untouched.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_STATE_HOME", (home.path() + QStringLiteral("/state")).toUtf8());
    QCoreApplication app(argc, argv);
    corpus = clips();
    std::unique_ptr<Harness> made;
    std::unique_ptr<PocketSphinxDecoder> bare;
    const PocketSphinxModel model = PocketSphinxModel::inFolder(modelFolder, QStringLiteral("en-us"));
    if (!corpus.empty() && model.isInstalled() && AppleSpeechProvider::isAvailable()) {
        made = std::make_unique<Harness>();
        bare = std::make_unique<PocketSphinxDecoder>(model);
        harness = made.get();
        decoder = bare.get();
        // Both load their models before the first timed take.
        harness->dictate(corpus.front());
        decoder->decode(PCM::samples(PCM::dataFromFloats(corpus.front().take)));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report();
    return 0;
}
