#include "app/history_page/audio_save.h"
#include "app/history_page/detail_audio.h"
#include "app/history_page/waveform.h"
#include "core/audio/pcm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

QByteArray samples(const std::vector<std::int16_t>& values)
{
    QByteArray pcm;
    for (std::int16_t v : values) {
        pcm.append(char(v & 0xFF));
        pcm.append(char((v >> 8) & 0xFF));
    }
    return PCM::wav(pcm, 16000);
}

TEST(Waveform, BarsFollowTheLoudnessWithAFloor)
{
    const std::vector<double> even = Waveform::bars(samples(std::vector<std::int16_t>(32000, 1000)), 120);
    ASSERT_EQ(even.size(), 120u);
    EXPECT_DOUBLE_EQ(even.front(), 1.0);
    std::vector<std::int16_t> half(24000, 0); // 200 samples a bar
    std::fill(half.begin() + 12000, half.end(), std::int16_t(-3000));
    const std::vector<double> halves = Waveform::bars(samples(half), 120);
    EXPECT_DOUBLE_EQ(halves[59], 0.1);
    EXPECT_DOUBLE_EQ(halves[60], 1.0);
    EXPECT_EQ(Waveform::bars(samples(std::vector<std::int16_t>(32000, 0)), 120), std::vector<double>(120, 0.1));
    EXPECT_TRUE(Waveform::bars(samples(std::vector<std::int16_t>(239, 5)), 120).empty()); // 478 bytes
    EXPECT_EQ(Waveform::bars(samples(std::vector<std::int16_t>(240, 5)), 120).size(), 120u);
    EXPECT_TRUE(Waveform::bars(QByteArray("not a wave file"), 120).empty());
}

TEST(Waveform, ColumnsResampleTheBarsAndBrightenThePlayedPart)
{
    const std::vector<double> bars(120, 0.5);
    EXPECT_EQ(waveColumns(bars, 300, 16, 0).size(), 60u);
    EXPECT_EQ(waveColumns(bars, 12, 16, 0).size(), 2u);
    EXPECT_EQ(waveColumns(bars, 4, 16, 0).size(), 1u);
    const auto columns = waveColumns(bars, 300, 16, 0.5);
    EXPECT_TRUE(columns[29].played);
    EXPECT_FALSE(columns[30].played);
    EXPECT_DOUBLE_EQ(waveColumns({}, 10, 16, 0)[0].height, 3.2);
}

TEST(DetailAudio, OnlyAStoredRecordCanBeTheOnePlaying)
{
    DictationRecord unsaved(QDateTime::currentDateTime(), 1, true);
    EXPECT_FALSE(isPlaying(std::nullopt, unsaved)); // two absent ids are not a match
    DictationRecord saved = unsaved;
    saved.id = 4;
    EXPECT_TRUE(isPlaying(qint64(4), saved));
    EXPECT_FALSE(isPlaying(qint64(5), saved));
}

TEST(AudioSave, TheCopyLandsWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("kept.wav"));
    QFile(source).open(QIODevice::WriteOnly);
    {
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(100000, 'a'));
    }
    // An existing file is replaced by the whole copy.
    const QString target = dir.filePath(QStringLiteral("out.wav"));
    {
        QFile f(target);
        f.open(QIODevice::WriteOnly);
        f.write("old");
    }
    EXPECT_EQ(saveAudioCopy(source, target), std::nullopt);
    QFile copied(target);
    copied.open(QIODevice::ReadOnly);
    EXPECT_EQ(copied.readAll().size(), 100000);

    // A folder at the destination is left alone and the failure is told.
    const QString folder = dir.filePath(QStringLiteral("Music.wav"));
    QDir().mkpath(folder + QStringLiteral("/inside"));
    EXPECT_TRUE(saveAudioCopy(source, folder).has_value());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());

    // A source that cannot be read leaves the existing file as it was.
    EXPECT_TRUE(saveAudioCopy(dir.filePath(QStringLiteral("gone.wav")), target).has_value());
    EXPECT_EQ(QFileInfo(target).size(), 100000);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary left behind
}

} // namespace
} // namespace tovik::test
