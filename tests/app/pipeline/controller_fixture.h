#pragma once

#include "app/insertion/keyboard_layout.h"
#include "app/insertion/waiter.h"
#include "app/pipeline/app_notifications.h"
#include "platform/audio/audio_devices.h"
#include "app/pipeline/dictation_controller.h"
#include "app/command/command_controller.h"
#include "platform/fake/fake_audio_input.h"
#include "app/pipeline/sounds.h"
#include "core/concurrency/virtual_clock.h"
#include "core/log/log.h"
#include "core/net/stt_error.h"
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
#include "fakes/scripted_engine.h"
#include "fakes/virtual_waiter.h"
#include "scripted_model.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cmath>
#include <numbers>

namespace tovik::test {

using fakes::ScriptedEngine;

// The fixture's engine: stored as the on-device one, saying "hello there" unless told otherwise.
inline std::shared_ptr<ScriptedEngine> scriptedEngine(std::shared_ptr<ScriptedEngine::Script> script)
{
    return std::make_shared<ScriptedEngine>(
        std::move(script), ScriptedEngine::Names{QStringLiteral("apple/speech"), QStringLiteral("Scripted"),
                                                 QStringLiteral("scripted"), QStringLiteral("test")});
}

class SilentCue final : public CuePlayer {
public:
    explicit SilentCue(QStringList& played, QString key)
        : m_played(played)
        , m_key(std::move(key))
    {
    }
    void play() override { m_played.append(m_key); }
    void stop() override {}
    bool isPlaying() const override { return false; }

private:
    QStringList& m_played;
    QString m_key;
};

class NoDevices final : public AudioDevices::Source {
public:
    QList<AudioInputDevice> inputs() override { return list; }
    std::optional<quint32> defaultInputID() override { return std::nullopt; }
    QList<AudioInputDevice> list;
};

// A voice-like recording: two phrases of a harmonic tone at 16 kHz.
inline std::vector<float> speechLike(double seconds = 2.0)
{
    std::vector<float> out(std::size_t(seconds * 16000), 0.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / 16000;
        if ((t > 0.3 && t < 0.9) || (t > 1.2 && t < seconds - 0.3)) {
            const double phase = 2 * std::numbers::pi * 140 * t;
            out[i] = float(0.2 * (0.7 * std::sin(phase) + 0.2 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase)));
        }
    }
    return out;
}

// A controller over fakes: a focused editable field in "Editor" (pid 100), a scripted
// speech engine under the on-device id, no cleanup model, an in-memory history and a
// virtual clock that the test moves.
struct ControllerFixture {
    struct RealTime {};

    VirtualClock clock;
    std::optional<ScopedClock> scopedClock;
    fakes::VirtualWaiter virtualWaiter{clock};
    ClockWaiter realWaiter;
    Waiter* waiter = &virtualWaiter;
    bool realTime = false;
    platform::FakeKeySource keySource;
    platform::InMemoryClipboard clipboard;
    platform::FakeKeyPoster poster;
    platform::FakeKeyboardState keyboard;
    platform::FakeAccessibility accessibility;
    platform::FakeWorkspace workspace;
    std::shared_ptr<platform::FakeLayoutSource> layout = std::make_shared<platform::FakeLayoutSource>();
    std::shared_ptr<FakeAudioInput> microphone = std::make_shared<FakeAudioInput>();
    std::shared_ptr<NoDevices> devices = std::make_shared<NoDevices>();
    std::shared_ptr<ScriptedEngine::Script> engine = std::make_shared<ScriptedEngine::Script>(QStringLiteral("hello there"));
    std::shared_ptr<DictationStore> store = std::make_shared<DictationStore>();
    std::shared_ptr<platform::FakeAXElement> field;
    // Command mode's model: no request leaves the test.
    std::shared_ptr<ScriptedModel> model = std::make_shared<ScriptedModel>();
    QStringList cues;
    QList<DictationController::Activity> activities;
    std::unique_ptr<DictationController> controller;
    CommandController& command() { return *CommandController::of(*controller); }

    static constexpr qint32 appPid = 100;

    explicit ControllerFixture(std::function<void(ControllerFixture&)> before = {})
    {
        scopedClock.emplace(clock);
        setUp(std::move(before));
    }
    // On the system clock, for runs through the real on-device engine.
    ControllerFixture(RealTime, std::function<void(ControllerFixture&)> before = {})
    {
        realTime = true;
        waiter = &realWaiter;
        setUp(std::move(before));
    }

    void setUp(std::function<void(ControllerFixture&)> before)
    {
        Log::flush();
        logStart = QFileInfo(Log::fileURL()).size();
        TovikSettings::defaults().removePersistentDomain();
        layout->setKeys({{52, QStringLiteral("z")}, {53, QStringLiteral("x")}, {54, QStringLiteral("c")},
                         {55, QStringLiteral("v")}, {41, QStringLiteral("f")}, {27, QStringLiteral("r")}});
        KeyboardLayout::setSource(layout);
        AudioDevices::setSource(devices);
        Sounds::setPlayerFactory([this](const QUrl& url) -> std::unique_ptr<CuePlayer> {
            return std::make_unique<SilentCue>(cues, url.path().section(QLatin1Char('/'), -1).chopped(4));
        });
        Providers::detail::resetSTT();
        Providers::registerSTT(QStringLiteral("apple/speech"), QStringLiteral("Scripted"),
                               [script = engine] { return scriptedEngine(script); });
        workspace.setFrontmost(platform::RunningApp{appPid, QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), {}});
        field = platform::FakeAXElement::make({{platform::AXNames::role, platform::AXNames::textField},
                                               {platform::AXNames::value, QString()}});
        field->setSettable(platform::AXNames::value);
        accessibility.setFocused(field);
        microphone->setFormat({16000, 1, true});
        if (before)
            before(*this);
        DictationController::Services services{
            keySource,
            Inserter::Services{clipboard, poster, keyboard, accessibility, workspace, *waiter, nullptr},
            microphone,
            std::shared_ptr<QAAudioQueue>(),
            [this] { return store; },
            0.4,
            CommandController::maker(),
        };
        controller = std::make_unique<DictationController>(std::move(services));
        controller->inserter().bundleID = QStringLiteral("com.kelm.tovik");
        command().rewriter = [model = model] { return CommandRewriter(model, model); };
        controller->onActivity = [this](DictationController::Activity activity) { activities.append(activity); };
        controller->start();
    }

    ~ControllerFixture()
    {
        controller.reset();
        Sounds::setPlayerFactory({});
        AudioDevices::setSource(nullptr);
        Providers::detail::resetSTT();
    }

    // Moves time in small steps, letting the capture queue, the workers and the main
    // thread's posted work run between them.
    void advance(double seconds, double step = 0.01)
    {
        if (realTime) {
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < qint64(seconds * 1000))
                settle();
            return;
        }
        for (double done = 0; done < seconds - 1e-9; done += step) {
            clock.advance(std::min(step, seconds - done));
            settle();
        }
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::msleep(1);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Waits in real time for work on other threads (transcription, statistics).
    bool until(const std::function<bool()>& done, double maxVirtual = 5)
    {
        for (int i = 0; i < (realTime ? 30000 : 2000); ++i) {
            if (done())
                return true;
            QThread::msleep(2);
            if (!realTime && i % 10 == 9 && maxVirtual > 0) {
                clock.advance(0.01);
                maxVirtual -= 0.01;
            }
            settle();
        }
        return done();
    }

    void press(bool down)
    {
        const platform::KeyModifiers held = down ? platform::KeyModifiers(platform::KeyModifier::Super | platform::KeyModifier::RightSuper)
                                                 : platform::KeyModifiers();
        keySource.send({platform::KeyEventKind::FlagsChanged, 134, platform::KeySyms::SuperR, held | keyboard.modifiers(), false,
                        false, Clock::current().uptime()});
        settle();
    }
    void key(quint32 keyCode, quint32 keySym)
    {
        keySource.send({platform::KeyEventKind::KeyDown, keyCode, keySym, keyboard.modifiers(), false, false, Clock::current().uptime()});
        settle();
    }
    // Waits until the capture queue has handed the audio to the dictation (all but the
    // converter's last few samples): a loaded machine may drain it later than the advance.
    void speak(const std::vector<float>& samples)
    {
        const auto session = controller->session();
        const qsizetype before = session ? session->pcm->size() : 0;
        const bool running = microphone->isRunning();
        microphone->deliver(samples, 160);
        advance(0.05);
        const AudioHardwareFormat format = microphone->hardwareFormat();
        const double frames = double(samples.size()) / std::max(1, format.channels);
        const qsizetype expected = before + 2 * (qsizetype(frames * 16000 / std::max(1, format.sampleRate)) - 320);
        if (session && running && controller->session() == session)
            until([&] { return session->pcm->size() >= expected || controller->session() != session; }, 0);
    }
    // Holds the key, speaks, lets go and waits until the dictation is stored.
    void dictate(const std::vector<float>& samples)
    {
        int saved = 0;
        const auto connection = QObject::connect(&AppNotifications::shared(), &AppNotifications::posted,
                                                 &AppNotifications::shared(), [&](const QString&) { ++saved; });
        press(true);
        speak(samples);
        advance(0.3);
        press(false);
        EXPECT_TRUE(until([&] { return saved > 0; }));
        QObject::disconnect(connection);
    }

    QList<PillState::Kind> pillKinds() const
    {
        QList<PillState::Kind> kinds;
        for (const auto& shown : controller->pill().history())
            kinds.append(shown.state.kind);
        return kinds;
    }
    // What was logged since this fixture was made (not by earlier tests, or earlier
    // repetitions, of the same program).
    QString log()
    {
        Log::flush();
        QFile file(Log::fileURL());
        file.open(QIODevice::ReadOnly);
        file.seek(logStart);
        return QString::fromUtf8(file.readAll());
    }
    qint64 logStart = 0;
};

} // namespace tovik::test
