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

} // namespace
} // namespace tovik
