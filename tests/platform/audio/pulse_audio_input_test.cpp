// The microphone against a real PulseAudio of the test's own (in a runtime folder of its own):
// it comes back by itself after the server restarts and when the server starts after it, and
// says there is none while no server answers.

#include "platform/linux/pulse_audio_input.h"
#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/prctl.h>

namespace tovik {
namespace {

// A virtual microphone (the monitor of a null sink, remapped) as the default source.
constexpr const char* microphoneConfig = "load-module module-native-protocol-unix auth-anonymous=1\n"
                                         "load-module module-null-sink sink_name=vmic\n"
                                         "load-module module-remap-source master=vmic.monitor source_name=mic\n"
                                         "set-default-source mic\n";
// An output only: the server's default source is then the output's monitor.
constexpr const char* outputOnlyConfig = "load-module module-native-protocol-unix auth-anonymous=1\n"
                                         "load-module module-null-sink sink_name=speakers\n";

bool eventually(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The test's own sound server, started and ended by this process alone.
class PulseServer {
public:
    explicit PulseServer(const QString& runtime, const char* config)
        : m_config(runtime + QStringLiteral("/server.pa"))
    {
        QFile file(m_config);
        if (file.open(QIODevice::WriteOnly))
            file.write(config);
    }
    ~PulseServer() { stop(); }

    bool start()
    {
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        // A test that dies (a sanitizer's abort) takes its server with it.
        m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("-F"), m_config, QStringLiteral("--daemonize=no"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--log-target=stderr")});
        const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/native");
        return m_server.waitForStarted(5000) && eventually([&] { return QFile::exists(socket); }, 10000);
    }
    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(2000);
        }
    }
    QString log() { return QString::fromLocal8Bit(m_server.readAll()); }

private:
    QString m_config;
    QProcess m_server;
};

// The frames one take delivers within a few seconds.
int framesOfATake(PulseAudioInput& input)
{
    std::atomic<int> frames = 0;
    input.setReceiver([&](const float*, int count) { frames += count; });
    if (input.hardwareFormat().sampleRate <= 0)
        return 0;
    try {
        input.start();
    } catch (const AudioInputError&) {
        return 0;
    }
    eventually([&] { return frames > 4000; }, 5000);
    input.stop();
    input.setReceiver({});
    return frames;
}

class PulseMicrophone : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            GTEST_SKIP() << "pulseaudio is not installed";
        ASSERT_TRUE(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir runtime;
    test::EnvGuard runtimeDir{"XDG_RUNTIME_DIR", runtime.path().toUtf8()};
    test::EnvGuard server{"PULSE_SERVER", std::nullopt};
};

TEST_F(PulseMicrophone, ComesBackAfterTheSoundServerRestarts)
{
    PulseServer pulse(runtime.path(), microphoneConfig);
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.log());
    PulseAudioInput input;
    std::atomic<int> changes = 0;
    input.setOnConfigurationChange([&] { ++changes; });
    ASSERT_TRUE(eventually([&] { return input.isConnected(); }, 10000)) << qPrintable(pulse.log());
    EXPECT_GT(framesOfATake(input), 0);

    pulse.stop();
    ASSERT_TRUE(eventually([&] { return !input.isConnected(); }, 5000));
    EXPECT_EQ(input.hardwareFormat().sampleRate, 0) << "no microphone while no server answers";
    EXPECT_THROW(input.start(), AudioInputError);
    // Longer than one retry: the attempts go on while the server is away.
    QThread::msleep(4500);
    const int before = changes;
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.log());
    EXPECT_TRUE(eventually([&] { return input.isConnected(); }, 3 * PulseAudioInput::lastRetryMs))
        << "not reconnected by itself";
    EXPECT_TRUE(eventually([&] { return changes > before; }, 2000)) << "its return is not announced";
    EXPECT_GT(framesOfATake(input), 0) << "the next take after the restart hears nothing";
}

TEST_F(PulseMicrophone, ComesWhenTheSoundServerStartsAfterIt)
{
    PulseServer pulse(runtime.path(), microphoneConfig);
    PulseAudioInput input;
    EXPECT_FALSE(input.isConnected());
    EXPECT_EQ(input.hardwareFormat().sampleRate, 0);
    EXPECT_THROW(input.start(), AudioInputError);
    EXPECT_EQ(input.selectDevice(AudioInputDevice{0, QStringLiteral("mic"), QStringLiteral("Mic")}),
              QStringLiteral("the sound server is not running"));
    QThread::msleep(1500);
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.log());
    EXPECT_TRUE(eventually([&] { return input.isConnected(); }, 3 * PulseAudioInput::lastRetryMs))
        << "not connected by itself";
    EXPECT_EQ(input.selectDevice(AudioInputDevice{0, QStringLiteral("mic"), QStringLiteral("Mic")}), std::nullopt);
    EXPECT_GT(framesOfATake(input), 0);
    EXPECT_EQ(input.selectDevice(AudioInputDevice{0, QStringLiteral("gone"), QStringLiteral("Gone")}),
              QStringLiteral("the device is not connected"));
    EXPECT_GT(framesOfATake(input), 0) << "a device that is not there leaves the one chosen before";
}

// With no microphone the server's default source is an output's monitor: recording it would
// take down what the machine plays, so there is no microphone to record from.
TEST_F(PulseMicrophone, AnOutputsMonitorIsNoMicrophone)
{
    PulseServer pulse(runtime.path(), outputOnlyConfig);
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.log());
    PulseAudioInput input;
    ASSERT_TRUE(eventually([&] { return input.isConnected(); }, 10000)) << qPrintable(pulse.log());
    EXPECT_EQ(input.hardwareFormat().sampleRate, 0);
}

} // namespace
} // namespace tovik
