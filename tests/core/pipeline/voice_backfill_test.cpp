#include "core/pipeline/voice_backfill.h"

#include "core/audio/pcm.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "core/pipeline/audio_archive.h"
#include "core/pipeline/signals.h"
#include "core/store/dictation_store.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace tovik {
namespace {

DictationRecord record(bool speech = true)
{
    return DictationRecord(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC), 2.0, speech);
}

TranscriptWord word(double start, double end)
{
    TranscriptWord w;
    w.text = QStringLiteral("w");
    w.start = start;
    w.end = end;
    return w;
}

TEST(VoiceBackfillTest, FillsFromAudioThenFromWordsAndLeavesTheRest)
{
    DictationStore store;
    std::vector<float> voice = signals::silence(3);
    signals::addTone(voice, 0.5, 2.5, 150, 0.2f);
    const QString audio = QDir(AudioArchive::directory(QStringLiteral("audio"))).filePath(QStringLiteral("kept.wav"));
    // The same recording outside the audio folders, named by a damaged or foreign history.
    const QString foreign = QDir(test::testHome()).filePath(QStringLiteral("foreign.wav"));
    for (const QString& path : {audio, foreign}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PCM::wav(PCM::dataFromFloats(voice), 16000));
    }

    DictationRecord fromAudio = record();
    fromAudio.audioPath = audio;
    DictationRecord fromWords = record();
    fromWords.audioPath = QStringLiteral("/gone.wav");
    fromWords.setWords({word(0.2, 0.5), word(0.6, 0.9)});
    DictationRecord empty = record();
    empty.audioPath = foreign; // never read: it lies outside the audio folders
    DictationRecord silent = record(false);
    DictationRecord done = record();
    VoiceStats already;
    already.speechSeconds = 9;
    done.setVoice(already);
    for (const DictationRecord& r : {fromAudio, fromWords, empty, silent, done})
        store.insert(r);

    const auto counts = VoiceBackfill::run(store);
    EXPECT_EQ(counts, (VoiceBackfill::Counts{1, 1, 1}));
    const auto all = store.all();
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[0].voice()->source, VoiceStats::Source::audio);
    EXPECT_EQ(all[1].voice()->source, VoiceStats::Source::words);
    EXPECT_FALSE(all[2].voice());
    EXPECT_FALSE(all[3].voice());
    EXPECT_EQ(all[4].voice()->speechSeconds, 9); // present statistics are never rewritten

    // A second pass selects only the records still empty.
    EXPECT_EQ(VoiceBackfill::run(store), (VoiceBackfill::Counts{0, 0, 1}));
}

TEST(VoiceBackfillTest, RunsOnceAtStartUntilItHasSucceeded)
{
    TovikSettings::defaults().removePersistentDomain();
    auto store = std::make_shared<DictationStore>();
    DictationRecord timed = record();
    timed.setWords({word(0.2, 0.5)});
    store->insert(timed);
    VoiceBackfill::backfillOnce(store);
    ASSERT_TRUE(test::waitUntil([] { return TovikSettings::defaults().boolean(QStringLiteral("voiceBackfillV1")); }));
    // The line is written just after the flag is set.
    EXPECT_TRUE(test::waitUntil([] {
        Log::flush();
        QFile log(Log::fileURL());
        return log.open(QIODevice::ReadOnly)
            && QString::fromUtf8(log.readAll()).contains(QStringLiteral("Voice backfill: 0 from audio, 1 from word timings, 0 left empty"));
    }));

    // Once it has succeeded, a later start leaves new empty records alone.
    store->insert(timed);
    VoiceBackfill::backfillOnce(store);
    EXPECT_FALSE(test::waitUntil([&] { return store->all().last().voice().has_value(); }, std::chrono::milliseconds(300)));
}

TEST(AudioArchiveTest, QARunsKeepTheirRecordingsApart)
{
    EXPECT_TRUE(AudioArchive::directory(QStringLiteral("audio")).endsWith(QStringLiteral("/Tovik/audio")));
    EXPECT_TRUE(QDir(AudioArchive::directory(QStringLiteral("failed-audio"))).exists());
    test::EnvGuard suite("TOVIK_DEFAULTS_SUITE", QByteArrayLiteral("com.kelm.tovik.qa-1"));
    test::EnvGuard folder("TOVIK_QA_AUDIO_DIR", QByteArrayLiteral("/tmp/qa"));
    EXPECT_TRUE(AudioArchive::directory(QStringLiteral("audio")).endsWith(QStringLiteral("/Tovik/qa/com.kelm.tovik.qa-1/audio")));
}

} // namespace
} // namespace tovik
