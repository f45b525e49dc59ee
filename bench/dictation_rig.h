#pragma once

// The dictation controller over fakes, as the benchmarks drive it: the focused editable field
// of another application, no sound, no devices, and a microphone that plays a take.

#include "app/insertion/keyboard_layout.h"
#include "app/insertion/waiter.h"
#include "platform/audio/audio_devices.h"
#include "app/pipeline/dictation_controller.h"
#include "app/command/command_controller.h"
#include "platform/fake/fake_audio_input.h"
#include "app/pipeline/sounds.h"
#include "core/audio/pcm.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/stt_registry.h"
#include "core/store/dictation_store.h"
#include "platform/accessibility/ax_names.h"
#include "platform/fake/fake_accessibility.h"
#include "platform/fake/fake_key_source.h"
#include "platform/fake/fake_keyboard.h"
#include "platform/fake/fake_layout_source.h"
#include "platform/fake/fake_workspace.h"
#include "platform/clipboard/in_memory_clipboard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

namespace tovik::bench {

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

// Runs the event loop for at least `ms` milliseconds, and at least one pass, so that pump(0)
// still delivers what is waiting.
// Points the program's settings, history and log into a scratch folder, so a run leaves the
// user's own untouched.
inline void useScratchHome(const QTemporaryDir& home)
{
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_STATE_HOME", (home.path() + QStringLiteral("/state")).toUtf8());
}

inline void pump(int ms)
{
    QElapsedTimer wait;
    wait.start();
    do {
        QCoreApplication::processEvents();
        QThread::usleep(200);
    } while (wait.elapsed() < ms);
}

struct DictationRig {
    platform::FakeKeySource keys;
    platform::InMemoryClipboard clipboard;
    platform::FakeKeyPoster poster;
    platform::FakeKeyboardState keyboard;
    platform::FakeAccessibility accessibility;
    platform::FakeWorkspace workspace;
    ClockWaiter waiter;
    std::shared_ptr<FakeAudioInput> microphone = std::make_shared<FakeAudioInput>();
    std::unique_ptr<DictationController> controller;

    // The on-device engine decodes with what `recognizer` gives when it makes an engine (the
    // default recognizer without one); the controller keeps its history in what `store` makes.
    // It records from `input` when one is given (a real microphone), else from `microphone`.
    explicit DictationRig(std::function<std::shared_ptr<DictationStore>()> store,
                          std::function<std::shared_ptr<SpeechRecognizer>()> recognizer = {},
                          std::shared_ptr<AudioInput> input = {})
    {
        auto layout = std::make_shared<platform::FakeLayoutSource>();
        layout->setKeys({{54, QStringLiteral("c")}, {55, QStringLiteral("v")}, {53, QStringLiteral("x")}});
        KeyboardLayout::setSource(layout);
        AudioDevices::setSource(std::make_shared<NoDevices>());
        Sounds::setPlayerFactory([](const QUrl&) { return std::make_unique<NoCue>(); });
        Providers::registerSTT(QStringLiteral("apple/speech"), QStringLiteral("Apple speech"), [recognizer] {
            return std::make_shared<AppleSpeechProvider>(QStringLiteral("en-US"),
                                                         recognizer ? recognizer() : AppleSpeechProvider::defaultRecognizer());
        });
        workspace.setFrontmost(platform::RunningApp{100, QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), {}});
        accessibility.setFocused(platform::FakeAXElement::make({{platform::AXNames::role, platform::AXNames::textField}}));
        microphone->setFormat({16000, 1, true});
        controller = std::make_unique<DictationController>(DictationController::Services{
            keys, Inserter::Services{clipboard, poster, keyboard, accessibility, workspace, waiter},
            input ? std::move(input) : std::shared_ptr<AudioInput>(microphone),
            std::shared_ptr<QAAudioQueue>(), std::move(store), 0.4, CommandController::maker()});
        controller->start();
    }

    void trigger(bool down)
    {
        const auto held = down ? platform::KeyModifiers(platform::KeyModifier::Super | platform::KeyModifier::RightSuper)
                               : platform::KeyModifiers();
        keys.send({platform::KeyEventKind::FlagsChanged, 134, platform::KeySyms::SuperR, held, false, false, 0});
    }

    // Holds the key and plays the take, until the capture has handed on the whole of it, as
    // if the speaker had just finished; the key is still down.
    void holdAndPlay(const std::vector<float>& samples)
    {
        trigger(true);
        while (!controller->session())
            pump(1);
        microphone->play(samples);
        const qsizetype bytes = qsizetype(samples.size()) * 2;
        while (controller->session()->pcm->size() < bytes - 2048)
            pump(1);
    }
};

} // namespace tovik::bench
