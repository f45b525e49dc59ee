// The program's memory over a history of 50,000 generated dictations, as it runs at login
// with no window: the dictation controller (on-device engine, a microphone that plays a
// recording, the other devices faked) and the celebration center, whose check reads the
// history 20 s after the start and after each saved dictation. Resident memory (and its
// anonymous part) at the start, a minute after it with the first check done (idle), at the
// peak of one dictation (its save and the check after it included), and 2 s and 60 s after
// its text came.
// Goal: at most 80 MB idle, at most 200 MB at the peak, back under 80 MB within a minute.
// The history is generated in a child process, so that making it costs this one nothing.
// Run: taskset -c 0 build/bench/bench_history_memory

#include <benchmark/benchmark.h>

#include "app/celebrations/celebration_center.h"
#include "app/celebrations/moment_cards.h"
#include "app/insertion/keyboard_layout.h"
#include "app/insertion/waiter.h"
#include "platform/audio/audio_devices.h"
#include "app/pipeline/dictation_controller.h"
#include "platform/fake/fake_audio_input.h"
#include "app/pipeline/sounds.h"
#include "core/audio/pcm.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/stt_registry.h"
#include "dictation_rig.h"
#include "generated_history.h"
#include "process_memory.h"
#include "librivox_takes.h"
#include "platform/accessibility/ax_names.h"
#include "platform/fake/fake_accessibility.h"
#include "platform/fake/fake_key_source.h"
#include "platform/fake/fake_keyboard.h"
#include "platform/fake/fake_layout_source.h"
#include "platform/fake/fake_workspace.h"
#include "platform/fake/in_memory_clipboard.h"
#include "support/test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace tovik;

namespace {

constexpr int kDictations = 50000;

using tovik::bench::Memory;
using tovik::bench::memoryMB;
using tovik::bench::resetPeak;
using tovik::bench::pump;

// The program at login over fakes: the rig's controller over the history file, and the
// celebration center.
struct Program : tovik::bench::DictationRig {
    NoMomentCards cards;
    std::unique_ptr<CelebrationCenter> celebrations;
    bool pasted = false;

    explicit Program(const QString& history)
        : DictationRig([history] { return std::make_shared<DictationStore>(history); })
    {
        poster.setOnPost([this](const platform::KeyStroke&) { pasted = true; });
        celebrations = std::make_unique<CelebrationCenter>(
            CelebrationCenter::Services{controller->store(), cards, {}, {}, {}, {}, {}, nullptr, 0});
        celebrations->start();
    }

    // Holds the key while the take plays, lets go, and waits for the paste.
    bool dictate(const tovik::bench::Take& take)
    {
        pasted = false;
        holdAndPlay(PCM::floats(take.pcm()));
        trigger(false);
        QElapsedTimer waited;
        waited.start();
        while (!pasted && waited.elapsed() < 120000)
            pump(1);
        return pasted;
    }
};

struct Figures {
    Memory start, idle, afterTwo, afterMinute;
    double checkPeak = 0, dictationPeak = 0;
};

void BM_HistoryMemory(benchmark::State& state)
{
    const auto takes = bench::librivoxDictations();
    if (takes.empty() || !AppleSpeechProvider::isAvailable()) {
        state.SkipWithError("pocketsphinx test data or model not installed");
        return;
    }
    const QString history = bench::historyFolder() + QStringLiteral("/tovik.sqlite");
    for (auto _ : state) {
        // A fresh copy of the history for each run: a dictation adds to it.
        QFile::remove(history);
        QProcess maker;
        maker.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--make-history"), history});
        maker.waitForFinished(-1);
        if (!QFile::exists(history)) {
            state.SkipWithError("the history could not be made");
            return;
        }
        Figures f;
        {
            Program program(history);
            pump(500);
            f.start = memoryMB();
            resetPeak();
            // The first check comes 20 s after the start and reads for seconds on a busy
            // core: idle is what the program holds a minute after the start, the check done.
            pump(60000);
            f.idle = memoryMB();
            f.checkPeak = f.idle.peak;
            resetPeak();
            if (!program.dictate(takes.front())) {
                state.SkipWithError("no paste");
                return;
            }
            pump(2000);
            f.afterTwo = memoryMB();
            pump(58000);
            f.afterMinute = memoryMB();
            f.dictationPeak = f.afterMinute.peak;
        }
        state.SetIterationTime(1);
        state.counters["start_MB"] = f.start.resident;
        state.counters["idle_MB"] = f.idle.resident;
        state.counters["idle_anon_MB"] = f.idle.anonymous;
        state.counters["check_peak_MB"] = f.checkPeak;
        state.counters["dictation_peak_MB"] = f.dictationPeak;
        state.counters["after_2s_MB"] = f.afterTwo.resident;
        state.counters["after_60s_MB"] = f.afterMinute.resident;
        state.counters["after_60s_anon_MB"] = f.afterMinute.anonymous;
    }
}
BENCHMARK(BM_HistoryMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--make-history") {
        QCoreApplication app(argc, argv);
        QFile::copy(bench::generatedHistoryFile(kDictations), QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    test::isolateUserFolders();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
