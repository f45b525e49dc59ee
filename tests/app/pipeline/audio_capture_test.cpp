#include "app/pipeline/audio_capture.h"
#include "platform/fake/fake_audio_input.h"

#include "core/audio/pcm.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovik {
namespace {

class FakeDevices final : public AudioDevices::Source {
public:
    QList<AudioInputDevice> inputs() override { return list; }
    std::optional<quint32> defaultInputID() override { return defaultID; }

    QList<AudioInputDevice> list;
    std::optional<quint32> defaultID;
};

struct Chunks {
    std::mutex lock;
    QByteArray pcm;
    QList<float> levels;

    AudioCapture::OnChunk sink()
    {
        return [this](const QByteArray& chunk, float level) {
            std::lock_guard guard(lock);
            pcm.append(chunk);
            levels.append(level);
        };
    }
    qsizetype bytes()
    {
        std::lock_guard guard(lock);
        return pcm.size();
    }
};

std::vector<float> stereoTone(int rate, double seconds)
{
    std::vector<float> out;
    for (int i = 0; i < int(rate * seconds); ++i) {
        out.push_back(0.3f * float(std::sin(2 * std::numbers::pi * 440 * i / rate)));
        out.push_back(0.0f); // the second channel is never recorded
    }
    return out;
}

class AudioCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TovikSettings::defaults().removePersistentDomain();
        devices = std::make_shared<FakeDevices>();
        AudioDevices::setSource(devices);
        input = std::make_shared<FakeAudioInput>();
        input->setFormat({48000, 2, true});
    }
    void TearDown() override { AudioDevices::setSource(nullptr); }

    std::shared_ptr<FakeDevices> devices;
    std::shared_ptr<FakeAudioInput> input;
};

TEST_F(AudioCaptureTest, RecordsTheFirstChannelAsSixteenKilohertzChunks)
{
    AudioCapture capture(input, std::shared_ptr<QAAudioQueue>());
    Chunks chunks;
    const auto info = capture.start(chunks.sink());
    EXPECT_EQ(info.generation, 1);
    EXPECT_EQ(info.deviceName, QStringLiteral("default"));
    EXPECT_FALSE(info.isBluetooth);
    input->deliver(stereoTone(48000, 1.0), 480);
    const auto first = capture.stopAsync(info.generation).await();
    EXPECT_TRUE(first);
    const auto samples = PCM::floats(chunks.pcm);
    EXPECT_NEAR(double(samples.size()), 16000, 80); // the filter keeps a few samples back
    double sum = 0;
    for (std::size_t i = 1000; i < samples.size() - 100; ++i)
        sum += double(samples[i]) * samples[i];
    EXPECT_NEAR(std::sqrt(sum / double(samples.size() - 1100)), 0.3 / std::sqrt(2.0), 0.01);
    EXPECT_GT(capture.lastLevelDB(), -20);
    EXPECT_FALSE(capture.isRunning());
}

// Every sample the device sent is recorded, the last ones too: the resampler's held-back
// tail is emitted at the stop.
TEST_F(AudioCaptureTest, ATakeKeepsEverySampleToItsEnd)
{
    struct Case {
        const char* name;
        double silenceBefore;
        double tone;
        double silenceAfter;
        int samples; // at 16 kHz
    };
    const Case cases[] = {
        {"digital silence first", 0.25, 1.0, 0.0, 20000},
        {"silence after the sound", 0.0, 0.5, 0.5, 16000},
        {"a muted microphone", 1.0, 0.0, 0.0, 16000},
        {"let go mid-word", 0.0, 0.7, 0.0, 11200},
    };
    for (const Case& c : cases) {
        auto fresh = std::make_shared<FakeAudioInput>();
        fresh->setFormat({48000, 2, true});
        AudioCapture capture(fresh, std::shared_ptr<QAAudioQueue>());
        Chunks chunks;
        const auto info = capture.start(chunks.sink());
        std::vector<float> audio(std::size_t(c.silenceBefore * 48000) * 2, 0.0f);
        const auto tone = stereoTone(48000, c.tone);
        audio.insert(audio.end(), tone.begin(), tone.end());
        audio.resize(audio.size() + std::size_t(c.silenceAfter * 48000) * 2, 0.0f);
        fresh->deliver(audio, 480);
        capture.stopAsync(info.generation).await();
        const auto samples = PCM::floats(chunks.pcm);
        EXPECT_EQ(int(samples.size()), c.samples) << c.name;
        if (c.tone > 0 && !samples.empty()) {
            // The tone starts and ends where it should.
            const std::size_t toneStart = std::size_t(c.silenceBefore * 16000);
            const auto firstLoud = std::find_if(samples.begin(), samples.end(), [](float v) { return std::abs(v) > 0.1f; });
            EXPECT_NEAR(double(firstLoud - samples.begin()), double(toneStart), 10) << c.name;
            const std::size_t toneEnd = toneStart + std::size_t(c.tone * 16000);
            EXPECT_GT(std::abs(samples[toneEnd - 5]) + std::abs(samples[toneEnd - 10]), 0.05f) << c.name;
        }
    }
}

// The ring is given back at each stop and taken again at the next start (FloatRing's own
// test checks the release): a dictation right after the last one records as the first did,
// and nothing of the idle time between.
TEST_F(AudioCaptureTest, TheRingIsFreedBetweenTakesAndTheNextTakeRecordsInFull)
{
    AudioCapture capture(input, std::shared_ptr<QAAudioQueue>());
    for (int take = 1; take <= 3; ++take) {
        Chunks chunks;
        const auto info = capture.start(chunks.sink());
        input->deliver(stereoTone(48000, 1.0), 480);
        capture.stopAsync(info.generation).await();
        input->deliver(stereoTone(48000, 0.5), 480); // between takes: dropped
        const auto samples = PCM::floats(chunks.pcm);
        EXPECT_EQ(int(samples.size()), 16000) << take;
        double sum = 0;
        for (std::size_t i = 1000; i + 100 < samples.size(); ++i)
            sum += double(samples[i]) * samples[i];
        EXPECT_NEAR(std::sqrt(sum / double(samples.size() - 1100)), 0.3 / std::sqrt(2.0), 0.01) << take;
    }
}

TEST_F(AudioCaptureTest, AStaleStopLeavesTheNewCaptureRunning)
{
    AudioCapture capture(input, std::shared_ptr<QAAudioQueue>());
    Chunks chunks;
    const auto one = capture.start(chunks.sink());
    capture.stopAsync(one.generation).await();
    const auto two = capture.start(chunks.sink());
    EXPECT_EQ(two.generation, 2);
    EXPECT_EQ(capture.stopAsync(one.generation).await(), std::nullopt);
    EXPECT_TRUE(capture.isRunning());
    capture.stopAsync(std::nullopt).await(); // no generation stops whatever runs
    EXPECT_FALSE(capture.isRunning());
    // A stop while nothing runs still completes, with no first sample after a reset.
    EXPECT_EQ(capture.stopAsync(std::nullopt).await(), std::nullopt);
}

TEST_F(AudioCaptureTest, StartFailuresCarryTheirTexts)
{
    struct Case {
        const char* name;
        std::function<void(FakeAudioInput&)> arrange;
        QString text;
    };
    const Case cases[] = {
        {"no permission", [](FakeAudioInput& in) { in.setAuthorized(false); }, QStringLiteral("Microphone permission not granted")},
        {"no input", [](FakeAudioInput& in) { in.setFormat({0, 0, true}); }, QStringLiteral("No microphone available")},
        {"engine", [](FakeAudioInput& in) { in.setStartError(QStringLiteral("the device could not be opened")); },
         QStringLiteral("Audio engine: the device could not be opened")},
    };
    for (const Case& c : cases) {
        auto failing = std::make_shared<FakeAudioInput>();
        c.arrange(*failing);
        AudioCapture capture(failing, std::shared_ptr<QAAudioQueue>());
        try {
            capture.start({});
            ADD_FAILURE() << c.name;
        } catch (const AudioCapture::CaptureError& error) {
            EXPECT_EQ(error.description(), c.text) << c.name;
        }
        EXPECT_FALSE(capture.isRunning());
    }
}

TEST_F(AudioCaptureTest, TheDeviceFollowsTheSettingsAndTheGraphIsRebuiltOnlyWhenNeeded)
{
    devices->list = {{1, QStringLiteral("alsa_input.pci-0000"), QStringLiteral("Built-in Audio"), true, false},
                     {2, QStringLiteral("alsa_input.usb-mic"), QStringLiteral("USB Mic"), false, false},
                     {3, QStringLiteral("bluez_input.AA"), QStringLiteral("Headset"), false, true}};
    devices->defaultID = 2;
    AudioCapture capture(input, std::shared_ptr<QAAudioQueue>());
    capture.prepare();
    capture.prepare(); // nothing changed: no new selection
    EXPECT_EQ(input->selected(), QStringList{QStringLiteral("alsa_input.pci-0000")}); // built-in preferred
    TovikSettings::setMicDeviceUID(QStringLiteral("bluez_input.AA"));
    const auto info = capture.start({});
    EXPECT_EQ(info.deviceName, QStringLiteral("Headset"));
    EXPECT_TRUE(info.isBluetooth);
    capture.stopAsync(info.generation).await();
    input->changeConfiguration(); // a hardware change marks the graph dirty
    capture.prepare();
    EXPECT_EQ(input->selected().size(), 3);
}

TEST_F(AudioCaptureTest, ChangesDuringADictationWaitForTheNextPrepare)
{
    devices->list = {{1, QStringLiteral("alsa_input.pci-0000"), QStringLiteral("Built-in Audio"), true, false},
                     {2, QStringLiteral("alsa_input.usb-mic"), QStringLiteral("USB Mic"), false, false}};
    devices->defaultID = 2;
    AudioCapture capture(input, std::shared_ptr<QAAudioQueue>());
    Chunks chunks;
    const auto one = capture.start(chunks.sink());
    input->changeConfiguration(); // the hardware changes while recording
    input->deliver(stereoTone(48000, 0.1), 480);
    EXPECT_TRUE(capture.stopAsync(one.generation).await());
    EXPECT_EQ(input->selected().size(), 1); // a stop rebuilds nothing
    capture.prepare();
    EXPECT_EQ(input->selected().size(), 2);

    // Another device chosen while recording: the rebuild stops the running input, and the
    // dictation's stop still completes.
    const auto two = capture.start(chunks.sink());
    input->deliver(stereoTone(48000, 0.1), 480);
    TovikSettings::setMicDeviceUID(QStringLiteral("alsa_input.usb-mic"));
    capture.prepare();
    EXPECT_FALSE(input->isRunning());
    EXPECT_FALSE(capture.isRunning());
    EXPECT_TRUE(capture.stopAsync(two.generation).await());
    EXPECT_EQ(input->selected().last(), QStringLiteral("alsa_input.usb-mic"));
}

TEST_F(AudioCaptureTest, QARunsFeedRecordingsAndThenFaintNoise)
{
    const QString folder = QDir(test::testHome()).filePath(QStringLiteral("qa-audio"));
    QDir().mkpath(folder);
    auto queue = std::make_shared<QAAudioQueue>(folder);
    AudioCapture capture(input, queue);
    Chunks chunks;
    const auto info = capture.startQA(*queue, chunks.sink());
    EXPECT_EQ(info.deviceName, QStringLiteral("QA audio (silence)"));
    EXPECT_EQ(info.engineStart, 0);
    ASSERT_TRUE(test::waitUntil([&] { return chunks.bytes() > 3200; }));
    capture.stopAsync(info.generation).await();
    EXPECT_EQ(input->starts(), 0); // the microphone is never opened
    std::lock_guard guard(chunks.lock);
    for (float level : chunks.levels)
        EXPECT_NEAR(level, -75, 3);

    // A queued file is fed at the pace of real time.
    QFile next(QDir(folder).filePath(QStringLiteral("next.txt")));
    ASSERT_TRUE(next.open(QIODevice::WriteOnly));
    next.write("clip.wav\n");
    next.close();
    std::vector<float> tone(1600, 0.25f);
    QFile clip(QDir(folder).filePath(QStringLiteral("clip.wav")));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write(PCM::wav(PCM::dataFromFloats(tone), 16000));
    clip.close();
    Chunks second;
    const auto played = capture.startQA(*queue, second.sink());
    EXPECT_EQ(played.deviceName, QStringLiteral("QA audio (clip.wav)"));
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("next.txt"))));
    ASSERT_TRUE(test::waitUntil([&] { return second.bytes() >= 3200; }));
    capture.stopAsync(std::nullopt).await();
}

TEST(AudioDevicesTest, TheChoiceFollowsTheSavedDeviceThenTheBuiltInThenTheDefault)
{
    auto devices = std::make_shared<FakeDevices>();
    AudioDevices::setSource(devices);
    devices->list = {{1, QStringLiteral("alsa_input.pci-0000"), QStringLiteral("Built-in Audio"), true, false},
                     {2, QStringLiteral("alsa_input.usb-mic"), QStringLiteral("USB Mic"), false, false}};
    devices->defaultID = 2;
    EXPECT_EQ(AudioDevices::preferred(std::nullopt, true)->id, 1u);
    EXPECT_EQ(AudioDevices::preferred(QStringLiteral("unplugged"), false)->id, 2u);
    EXPECT_EQ(AudioDevices::preferred(QStringLiteral("alsa_input.usb-mic"), true)->id, 2u);
    devices->list.clear();
    EXPECT_FALSE(AudioDevices::preferred(std::nullopt, true));
    EXPECT_FALSE(AudioDevices::defaultInput());
    AudioDevices::setSource(nullptr);

    EXPECT_TRUE(AudioDevices::looksBluetooth(QStringLiteral("bluez_input.00_11_22")));
    EXPECT_TRUE(AudioDevices::looksBluetooth(QStringLiteral("bluez_source.00_11_22.a2dp_source")));
    EXPECT_TRUE(AudioDevices::looksBuiltIn(QStringLiteral("alsa_input.pci-0000_00_1f.3.analog-stereo"), QString()));
    EXPECT_FALSE(AudioDevices::looksBuiltIn(QStringLiteral("alsa_input.usb-Blue_Yeti"), QStringLiteral("Yeti")));
}

} // namespace
} // namespace tovik
