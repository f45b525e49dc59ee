// The program's memory over a history of 50,000 generated dictations, as it runs at login
// with no window: the dictation controller (on-device engine, a microphone that plays a
// recording, the other devices faked) and the celebration center, whose check reads the
// history 20 s after the start and after each saved dictation. Resident memory (and its
// anonymous part) at the start, a minute after it with the first check done (idle), at the
// peak of one dictation (its save and the check after it included), and 2 s and 60 s after
// its text came.
// Goal: at most 80 MB idle, at most 200 MB at the peak, back under 80 MB within a minute.
// The history is generated in a child process, so that making it costs this one nothing.
//
// With the main window: the same program with its tray item, over an X display, opens the
// main window, visits every page and stays a while on each; then the window closes.
// Resident memory (and its anonymous part) before the window, with it open after the
// visits, 30 s after the last visit began, and a minute after it closed. No dictation
// runs, so the decoders (kept for a while after a dictation) are not in these figures:
// they are the window's share.
// Goal: at most 150 MB with the window open, at most 80 MB a minute after it closed.
// Run: taskset -c 0 build/bench/bench_history_memory (under xvfb-run -a for the window)

#include "bench_program.h"
#include <benchmark/benchmark.h>

#include "app/celebrations/celebration_center.h"
#include "app/celebrations/moment_cards.h"
#include "app/insertion/keyboard_layout.h"
#include "app/insertion/waiter.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_section.h"
#include "app/main_window/main_window.h"
#include "app/shell/menu_target.h"
#include "app/shell/status_item.h"
#include "app/surfaces/hidden_panel.h"
#include "core/account/account.h"
#include "core/memory/freed_heap.h"
#include "ui/draw/blur_cache.h"
#include "ui/draw/image_cache.h"
#include "ui/host/panels.h"
#include "ui/text/large_glyphs.h"
#include "ui/host/view_host.h"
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
#include "platform/clipboard/in_memory_clipboard.h"
#include "support/test_support.h"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <malloc.h>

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

// A fresh copy of the generated history at `path`, made by this program in a process of its
// own (so that making it leaves nothing in the measured one).
bool makeFreshHistory(const QString& path)
{
    QFile::remove(path);
    QProcess maker;
    maker.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--make-history"), path});
    maker.waitForFinished(-1);
    return QFile::exists(path);
}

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
        if (!makeFreshHistory(history)) {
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

// What the C library's allocator holds: in use, and freed but kept (in every arena).
struct Heap {
    double used = 0;
    double free = 0;
};

Heap heapMB()
{
    const struct mallinfo2 info = mallinfo2();
    return {double(info.uordblks + info.hblkhd) / (1 << 20), double(info.fordblks) / (1 << 20)};
}

// What the drawing caches hold, and the window's surface (its backing store's image).
struct Caches {
    double images = 0, blurs = 0, glyphs = 0, surface = 0;
};

Caches cachesMB(QWidget* window)
{
    constexpr double mb = 1 << 20;
    Caches c{double(ui::ImageCache::allBytes()) / mb, double(ui::blur_cache::stats().bytes) / mb,
             double(ui::large_glyphs::keptBytes()) / mb};
    if (QBackingStore* store = window ? window->backingStore() : nullptr) {
        const QSizeF pixels = QSizeF(store->size()) * window->devicePixelRatioF();
        c.surface = pixels.width() * pixels.height() * 4 / mb;
    }
    return c;
}

// Where the resident memory is at `stage`, on stderr: by mapping, and the allocator's heaps
// (in use, the part in blocks mapped on their own, and how many heaps).
void printWhere(const char* stage)
{
    bench::printMappings(stage);
    const struct mallinfo2 info = mallinfo2();
    char* text = nullptr;
    size_t size = 0;
    int heaps = 0;
    // The free chunks by size: those under a page cannot be given back while their pages
    // hold anything else (the heap's holes), larger ones are given back by a trim.
    double freeUnderPage = 0, freeLarger = 0;
    if (FILE* xml = open_memstream(&text, &size)) {
        malloc_info(0, xml);
        std::fclose(xml);
        for (const char* at = text; (at = std::strstr(at, "<heap nr=")); ++at)
            ++heaps;
        for (const char* at = text; (at = std::strstr(at, "<size from=\"")); ++at) {
            unsigned long from = 0, to = 0, total = 0, count = 0;
            if (std::sscanf(at, "<size from=\"%lu\" to=\"%lu\" total=\"%lu\" count=\"%lu\"", &from, &to, &total, &count) == 4)
                (to < 4096 ? freeUnderPage : freeLarger) += double(total) / (1 << 20);
        }
        std::free(text);
    }
    const Caches c = cachesMB(nullptr);
    std::fprintf(stderr, "[heap] %-10s in use %6.1f (mapped blocks %6.1f)  free %6.1f (in chunks under a page %.1f, larger %.1f)  heaps %d; images %.1f blurs %.1f glyphs %.1f\n",
                 stage, double(info.uordblks + info.hblkhd) / (1 << 20), double(info.hblkhd) / (1 << 20),
                 double(info.fordblks) / (1 << 20), freeUnderPage, freeLarger, heaps, c.images, c.blurs, c.glyphs);
}

// The tray item's menu asks the program what to show; nothing here is chosen from it.
struct NoMenuTarget final : MenuTarget {
    StatusMenuState statusMenuState() const override { return {}; }
    void showMain() override {}
    void goToSection(MainSection) override {}
    void showSettings() override {}
    void showPermissions() override {}
    void showHistory() override {}
    void showInvite() override {}
    void showSignIn() override {}
    void showEvalCapture() override {}
    void sendFeedbackFromMenu() override {}
    void downloadUpdate() override {}
    void restartToUpdate() override {}
    void pasteLast() override {}
    void openLog() override {}
    void captureScreen() override {}
    void signOut() override {}
    void quit() override {}
};

void BM_MainWindowMemory(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        state.SkipWithError("no X display (run under xvfb-run -a)");
        return;
    }
    const QString history = bench::historyFolder() + QStringLiteral("/tovik.sqlite");
    for (auto _ : state) {
        if (!makeFreshHistory(history)) {
            state.SkipWithError("the history could not be made");
            return;
        }
        Memory before, open, settled, closed;
        Heap closedHeap;
        Caches openCaches, settledCaches, closedCaches;
        double openPeak = 0;
        {
            Program program(history);
            NoMenuTarget target;
            StatusItem tray(target, [] { return true; });
            tray.show();
            Account account;
            // The first check of the celebrations reads the history 20 s after the start.
            pump(30000);
            before = memoryMB();
            printWhere("before");
            resetPeak();
            auto main = std::make_unique<MainWindow>(program.controller->store(), account);
            main->model().reload();
            main->show();
            QElapsedTimer loading;
            loading.start();
            while (!main->model().loaded() && loading.elapsed() < 300000)
                pump(50);
            for (const MainSection section : MainSections::allCases()) {
                main->model().setSection(section);
                pump(3000);
                printWhere(qPrintable(MainSections::rawValue(section)));
            }
            main->model().setSection(MainSection::home);
            pump(5000);
            open = memoryMB();
            printWhere("open");
            openPeak = open.peak;
            openCaches = cachesMB(&main->window());
            // A while later on that page: what the pages left drew has gone.
            pump(25000);
            settled = memoryMB();
            printWhere("open 30 s");
            settledCaches = cachesMB(&main->window());
            // As the shell does: the closed window goes, with all it holds.
            main->window().close();
            pump(0);
            main.reset();
            FreedHeap::giveBack();
            releaseDrawingCachesSoon();
            pump(60000);
            closed = memoryMB();
            printWhere("closed");
            closedHeap = heapMB();
            closedCaches = cachesMB(nullptr);
        }
        state.SetIterationTime(1);
        state.counters["before_MB"] = before.resident;
        state.counters["before_anon_MB"] = before.anonymous;
        state.counters["open_MB"] = open.resident;
        state.counters["open_anon_MB"] = open.anonymous;
        state.counters["open_peak_MB"] = openPeak;
        state.counters["closed_60s_MB"] = closed.resident;
        state.counters["closed_60s_anon_MB"] = closed.anonymous;
        state.counters["open_images_MB"] = openCaches.images;
        state.counters["open_blurs_MB"] = openCaches.blurs;
        state.counters["open_glyphs_MB"] = openCaches.glyphs;
        state.counters["open_surface_MB"] = openCaches.surface;
        state.counters["open_30s_MB"] = settled.resident;
        state.counters["open_30s_anon_MB"] = settled.anonymous;
        state.counters["open_30s_images_MB"] = settledCaches.images;
        state.counters["open_30s_blurs_MB"] = settledCaches.blurs;
        state.counters["closed_caches_MB"] = closedCaches.images + closedCaches.blurs + closedCaches.glyphs;
        state.counters["closed_heap_used_MB"] = closedHeap.used;
        state.counters["closed_heap_free_MB"] = closedHeap.free;
    }
}
BENCHMARK(BM_MainWindowMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    FreedHeap::keepFewHeaps(); // as the program's main does
    if (argc == 3 && QByteArray(argv[1]) == "--make-history") {
        QCoreApplication app(argc, argv);
        QFile::copy(bench::generatedHistoryFile(kDictations), QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    // On an X display the program runs as it does at login, over the X connection.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        qputenv("QT_QPA_PLATFORM", "xcb");
    return tovik::bench::runBenchmarks(argc, argv, {.offscreen = false});
}
