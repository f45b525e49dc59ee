// The settings window over a history of 50,000 dictations: the first frame of the sheet
// once it is opened, and of each page switched to (the window laid out and drawn at 2x);
// how long the microphone meter takes to light after a loud voice starts (48 kHz input,
// 1024-frame buffers); and whether a trigger key chosen in the window is the one the very
// next key press is judged by, with the time the choice takes.
// Run: taskset -c 0 build/bench/bench_settings_window

#include "bench_program.h"
#include "granted_window.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cmath>

#include "app/pipeline/mic_level_monitor.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/settings/settings_model.h"
#include "app/settings/settings_sheet.h"
#include "core/account/account.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "core/text/spell_checker.h"
#include "dictation_rig.h"
#include "generated_history.h"
#include "support/test_support.h"
#include "ui/host/view_host.h"

using namespace tovik;

namespace {

constexpr int kDictations = 50000;

SettingsModel::Services quietServices(const std::shared_ptr<DictationStore>& store)
{
    SettingsModel::Services s;
    s.countDictationsBefore = [store](const QDateTime& before) { return store->countDictations(before); };
    s.meter.authorized = [] { return false; };
    s.meter.clickTest = [] { return true; };
    return s;
}

void BM_SettingsFirstFrames(benchmark::State& state)
{
    const auto store = std::make_shared<DictationStore>(bench::generatedHistoryFile(kDictations));
    Account account;
    MainModel::Services services = bench::grantedServices();
    MainModel model(store, account, services);
    SettingsModel settings(quietServices(store));
    followMainModel(settings, model);
    MainViewActions actions;
    actions.settings = &settings;
    ui::ViewHost host([&] { return MainView(model, account, actions); });
    host.watch(&model, &MainModel::changed);
    host.watch(&settings, &SettingsModel::changed);
    host.resize(1440, 900);
    bool loaded = false;
    model.whenLoaded([&](MainModel&) { loaded = true; });
    while (!loaded)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    host.renderNow();
    double open = 0;
    double page = 0;
    double perPage[6] = {};
    const SettingsPage pages[] = {SettingsPage::pill,    SettingsPage::feel,      SettingsPage::account,
                                  SettingsPage::privacy, SettingsPage::developer, SettingsPage::general};
    double window = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        // The window behind the sheet, redrawn alone, for comparison.
        timer.start();
        host.invalidate();
        host.renderNow();
        window = std::max(window, timer.nsecsElapsed() / 1e6);
        timer.restart();
        model.openSettings(SettingsPage::general);
        host.renderNow();
        open = std::max(open, timer.nsecsElapsed() / 1e6);
        for (SettingsPage p : pages) {
            timer.restart();
            model.openSettings(p);
            host.renderNow();
            const double ms = timer.nsecsElapsed() / 1e6;
            page = std::max(page, ms);
            perPage[int(p)] = std::max(perPage[int(p)], ms);
        }
        model.clearTarget();
        host.renderNow();
    }
    state.counters["open_first_frame_ms"] = open;
    state.counters["window_alone_ms"] = window;
    state.counters["page_first_frame_ms"] = page;
    const char* names[] = {"general_ms", "pill_ms", "sounds_ms", "account_ms", "privacy_ms", "developer_ms"};
    for (int i = 0; i < 6; ++i)
        state.counters[names[i]] = perPage[i];
}
BENCHMARK(BM_SettingsFirstFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MeterFollowsTheVoice(benchmark::State& state)
{
    std::shared_ptr<FakeAudioInput> input;
    design::MicLevelMonitor monitor({[&] {
                                         input = std::make_shared<FakeAudioInput>();
                                         input->setFormat({48000, 1, true});
                                         return std::shared_ptr<AudioInput>(input);
                                     },
                                     [] { return true; }, [] { return false; }});
    // Half a second of a loud 440 Hz tone.
    std::vector<float> voice(24000);
    for (size_t i = 0; i < voice.size(); ++i)
        voice[i] = float(0.5 * std::sin(2 * M_PI * 440 * double(i) / 48000));
    double worst = 0;
    for (auto _ : state) {
        monitor.listen(std::nullopt, false);
        bench::pump(30);
        QElapsedTimer timer;
        timer.start();
        input->play(voice);
        while (monitor.level() < 0.5f && timer.elapsed() < 2000)
            QCoreApplication::processEvents();
        worst = std::max(worst, timer.nsecsElapsed() / 1e6);
        monitor.stop();
        bench::pump(600);
    }
    state.counters["meter_lit_ms"] = worst;
}
BENCHMARK(BM_MeterFollowsTheVoice)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TriggerKeyLiveForTheNextPress(benchmark::State& state)
{
    TovikSettings::withDefaults([&] {
        bench::DictationRig rig([] { return std::make_shared<DictationStore>(); });
        double worst = 0;
        bool live = true;
        TriggerKey next = TriggerKey::rightOption;
        for (auto _ : state) {
            // The settings window writes the store; the controller observes it.
            QElapsedTimer timer;
            timer.start();
            TovikSettings::setTriggerKey(next);
            while (rig.controller->keys().triggerKey != next && timer.elapsed() < 2000)
                QCoreApplication::processEvents();
            worst = std::max(worst, timer.nsecsElapsed() / 1e6);
            // The press that follows at once is judged by the new key.
            live = live && rig.controller->keys().triggerKey == next;
            next = next == TriggerKey::fn ? TriggerKey::rightOption : TriggerKey::fn;
        }
        state.counters["choice_ms"] = worst;
        state.counters["live_for_next_press"] = live ? 1 : 0;
    });
}
BENCHMARK(BM_TriggerKeyLiveForTheNextPress)->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv);
}
