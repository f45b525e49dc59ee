#include "core/pipeline/voice_report.h"

#include "core/audio/pcm.h"
#include "core/pipeline/signals.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace tovik {
namespace {

QString writeWav(const QString& name, const std::vector<float>& samples, int rate)
{
    const QString path = QDir(test::testHome()).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(PCM::wav(PCM::dataFromFloats(samples), rate));
    return path;
}

TEST(VoiceReportTest, OneLinePerFileAndNoReadingForTheRest)
{
    std::vector<float> voice = signals::silence(3.5);
    signals::addTone(voice, 0.5, 1.5, 150, 0.2f);
    signals::addTone(voice, 2.0, 3.0, 150, 0.2f);
    const QString good = writeWav(QStringLiteral("voice.wav"), voice, 16000);
    const QString other = writeWav(QStringLiteral("cd.wav"), voice, 44100);
    const QString quiet = writeWav(QStringLiteral("quiet.wav"), signals::silence(2), 16000);

    const QString line = VoiceReport::line(good);
    EXPECT_TRUE(line.startsWith(QStringLiteral("voice.wav  speech 2.0s  pauses 1 (0.5s, longest 0.5s)  first word 0.50s  pitch 150 Hz, range 0 st  loudness -20 dB, range ")))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral(" dB")));
    EXPECT_EQ(VoiceReport::line(other), other + QStringLiteral(": no reading"));
    EXPECT_EQ(VoiceReport::line(quiet), quiet + QStringLiteral(": no reading"));
    EXPECT_EQ(VoiceReport::line(QStringLiteral("missing.wav")), QStringLiteral("missing.wav: no reading"));
}

TEST(VoiceReportTest, NoiseHasNoPitch)
{
    std::vector<float> noise = signals::silence(2);
    signals::addNoise(noise, 0.5, 1.5, 0.3f);
    const QString line = VoiceReport::line(writeWav(QStringLiteral("noise.wav"), noise, 16000));
    EXPECT_TRUE(line.contains(QStringLiteral("pitch — Hz, range — st"))) << line.toStdString();
}

// Only a regular file of bounded size is read (a link to /dev/zero once read for ever),
// a stereo file is refused rather than measured as one channel, and a line break in a
// name cannot split the one line of output.
TEST(VoiceReportTest, ReadsRegularMonoFilesOnlyAndKeepsOneLinePerFile)
{
    std::vector<float> voice = signals::silence(2.5);
    signals::addTone(voice, 0.5, 2.0, 150, 0.2f);
    const QDir home(test::testHome());

    const QString zero = home.filePath(QStringLiteral("zero.wav"));
    QFile::remove(zero);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    EXPECT_EQ(VoiceReport::line(zero), zero + QStringLiteral(": no reading"));
    EXPECT_EQ(VoiceReport::line(home.path()), home.path() + QStringLiteral(": no reading"));

    QByteArray stereo = PCM::wav(PCM::dataFromFloats(voice), 16000);
    stereo[22] = 2; // channels
    stereo[32] = 4; // bytes per frame
    const QString stereoPath = home.filePath(QStringLiteral("stereo.wav"));
    {
        QFile file(stereoPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stereo);
    }
    EXPECT_EQ(VoiceReport::line(stereoPath), stereoPath + QStringLiteral(": no reading"));

    // A sparse file past the size limit, with a good header: refused without reading it.
    const QString huge = home.filePath(QStringLiteral("huge.wav"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PCM::wav(PCM::dataFromFloats(voice), 16000));
        ASSERT_TRUE(file.resize(257LL * 1024 * 1024));
    }
    EXPECT_EQ(VoiceReport::line(huge), huge + QStringLiteral(": no reading"));

    const QString named = writeWav(QStringLiteral("two\nlines\r.wav"), voice, 16000);
    const QString line = VoiceReport::line(named);
    EXPECT_TRUE(line.startsWith(QStringLiteral("two\\u000alines\\u000d.wav  speech "))) << line.toStdString();
    const QString missing = QStringLiteral("gone\n.wav");
    EXPECT_EQ(VoiceReport::line(missing), QStringLiteral("gone\\u000a.wav: no reading"));
}

} // namespace
} // namespace tovik
