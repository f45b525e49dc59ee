#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>
#include <numbers>

#include "app/pipeline/level_tap.h"
#include "app/pipeline/mic_level_monitor.h"
#include "platform/audio/audio_devices.h"
#include "platform/fake/fake_audio_input.h"
#include "core/log/log.h"

using namespace tovik;
using namespace tovik::design;

namespace {

class Devices final : public AudioDevices::Source {
public:
    QList<AudioInputDevice> inputs() override
    {
        return {{1, QStringLiteral("usb-mic"), QStringLiteral("USB"), false, false},
                {2, QStringLiteral("alsa_input.pci-builtin"), QStringLiteral("Built-in"), true, false}};
    }
    std::optional<quint32> defaultInputID() override { return 1; }
};

// A monitor over fake inputs, each tap getting a microphone of its own.
struct Rig {
    std::vector<std::shared_ptr<FakeAudioInput>> inputs;
    bool authorized = true;
    std::function<void(FakeAudioInput&)> prepare = [](FakeAudioInput&) {};
    MicLevelMonitor monitor{{[this] {
                                 auto input = std::make_shared<FakeAudioInput>();
                                 prepare(*input);
                                 inputs.push_back(input);
                                 return std::shared_ptr<AudioInput>(input);
                             },
                             [this] { return authorized; }, [] { return false; }}};

    Rig() { AudioDevices::setSource(std::make_shared<Devices>()); }
    ~Rig() { AudioDevices::setSource(nullptr); }

    void settle()
    {
        if (monitor.tap())
            monitor.tap()->drain();
    }
    // Delivers a buffer at an RMS level and waits until the monitor has it.
    void hear(float rms)
    {
        settle();
        const float before = monitor.level();
        inputs.back()->deliver(std::vector<float>(1024, rms), 1024);
        QElapsedTimer timer;
        timer.start();
        while (monitor.level() == before && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

std::vector<float> sine(int n, double amplitude)
{
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        s[size_t(i)] = float(amplitude * std::sin(2 * std::numbers::pi * 440 * i / 48000.0));
    return s;
}

} // namespace

TEST(LevelTap, RmsInDecibelsMapsOntoZeroToOne)
{
    const std::vector<float> silence(1024, 0.0f);
    EXPECT_EQ(LevelTap::levelOf(silence.data(), 1024, 1), 0.0f);
    const auto loud = sine(4800, 1.0);
    EXPECT_EQ(LevelTap::levelOf(loud.data(), 4800, 1), 1.0f); // about -3 dBFS, clamped from 1.19
    const std::vector<float> minus35(512, float(std::pow(10.0, -35.0 / 20)));
    EXPECT_NEAR(*LevelTap::levelOf(minus35.data(), 512, 1), 0.5f, 1e-4);
    EXPECT_EQ(LevelTap::levelOf(nullptr, 512, 1), std::nullopt);
    EXPECT_EQ(LevelTap::levelOf(silence.data(), 0, 1), std::nullopt);
    // Interleaved stereo: only the first channel counts.
    std::vector<float> stereo(2048);
    for (size_t i = 0; i < stereo.size(); i += 2)
        stereo[i + 1] = 1.0f;
    EXPECT_EQ(LevelTap::levelOf(stereo.data(), 1024, 2), 0.0f);
}

TEST(MicLevelMonitor, RisesAtOnceAndFallsGently)
{
    Rig rig;
    rig.monitor.listen(std::nullopt, false);
    rig.hear(1.0f);
    EXPECT_FLOAT_EQ(rig.monitor.level(), 1.0f);
    const std::vector<float> expected = {0.82f, 0.6724f, 0.551368f};
    for (float e : expected) {
        rig.hear(0.0f);
        EXPECT_NEAR(rig.monitor.level(), e, 1e-5);
    }
    rig.hear(0.1f); // a louder buffer jumps straight up
    EXPECT_NEAR(rig.monitor.level(), *LevelTap::levelOf(std::vector<float>(4, 0.1f).data(), 4, 1), 1e-6);
}

TEST(MicLevelMonitor, KeepsTheTapForTheSameInputAndReplacesItForAnother)
{
    Rig rig;
    rig.monitor.listen(QStringLiteral("usb-mic"), false);
    rig.settle();
    ASSERT_EQ(rig.inputs.size(), 1u);
    EXPECT_EQ(rig.monitor.device(), QStringLiteral("usb-mic"));
    EXPECT_TRUE(rig.inputs[0]->isRunning());
    rig.monitor.listen(QStringLiteral("usb-mic"), false);
    EXPECT_EQ(rig.inputs.size(), 1u);

    rig.monitor.listen(QStringLiteral("gone"), true); // not connected: the built-in one
    rig.settle();
    ASSERT_EQ(rig.inputs.size(), 2u);
    EXPECT_EQ(rig.monitor.device(), QStringLiteral("alsa_input.pci-builtin"));
    EXPECT_FALSE(rig.inputs[0]->isRunning());
    EXPECT_TRUE(rig.inputs[1]->isRunning());

    // A value from the replaced tap, or one arriving after stop(), is dropped.
    rig.monitor.receive(nullptr, 0.9f);
    EXPECT_EQ(rig.monitor.level(), 0.0f);
    LevelTap* last = rig.monitor.tap();
    rig.monitor.stop();
    rig.monitor.receive(last, 0.9f);
    EXPECT_EQ(rig.monitor.level(), 0.0f);
    EXPECT_FALSE(rig.monitor.isListening());
}

TEST(MicLevelMonitor, TheRenderLevelAccessAndFailures)
{
    {
        Rig rig;
        rig.authorized = false;
        rig.monitor.listen(std::nullopt, false, 0.62f);
        EXPECT_FLOAT_EQ(rig.monitor.level(), 0.62f);
        EXPECT_TRUE(rig.monitor.allowed());
        EXPECT_TRUE(rig.inputs.empty());

        rig.monitor.listen(std::nullopt, false); // without access nothing is opened
        EXPECT_FALSE(rig.monitor.allowed());
        EXPECT_TRUE(rig.inputs.empty());
    }

    QStringList errors;
    Log::setOnError([&](const QString& text) { errors << text; });
    {
        Rig rig;
        rig.prepare = [](FakeAudioInput& input) {
            input.setSelectError(QStringLiteral("no such device"));
            input.setStartError(QStringLiteral("device busy"));
        };
        rig.monitor.listen(QStringLiteral("usb-mic"), false);
        rig.settle();
        EXPECT_FALSE(rig.inputs[0]->isRunning());
        EXPECT_EQ(rig.monitor.level(), 0.0f);
    }
    {
        Rig rig; // no usable input format: nothing starts and nothing is logged
        rig.prepare = [](FakeAudioInput& input) { input.setFormat({0, 0, true}); };
        rig.monitor.listen(std::nullopt, false);
        rig.settle();
        EXPECT_EQ(rig.inputs[0]->starts(), 0);
    }
    Log::setOnError(nullptr);
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Level meter: can't select the input: no such device"),
                                   QStringLiteral("Level meter: device busy")}));
}
