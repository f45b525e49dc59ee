#include "controller_fixture.h"

#include "app/pipeline/audio_playback.h"
#include "core/audio/pcm.h"
#include "core/pipeline/audio_archive.h"
#include "core/pipeline/retry_queue.h"

#include <QDir>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

DictationRecord stored(const QDateTime& at, std::optional<QString> audio = std::nullopt, std::optional<QString> inserted = {})
{
    DictationRecord record(at, 1.0, true);
    record.audioPath = std::move(audio);
    record.insertedText = std::move(inserted);
    return record;
}

QString writeFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("RIFF");
    return path;
}

TEST(HousekeepingTest, RetentionDeletesOldDictationsAndTheirAudioButNotAudioWaitingForARetry)
{
    ControllerFixture f;
    TovikSettings::setHistoryDays(30);
    const QDateTime now = f.clock.now();
    const QString kept = writeFile(QDir(AudioArchive::directory(QStringLiteral("audio"))).filePath(QStringLiteral("old.wav")));
    const QString retry = writeFile(QDir(RetryQueue::folder()).filePath(QStringLiteral("old-failed.wav")));
    const QString foreign = writeFile(QDir(testHome()).filePath(QStringLiteral("mine.wav")));
    f.store->insert(stored(now.addDays(-31), kept));
    f.store->insert(stored(now.addDays(-31), retry));
    f.store->insert(stored(now.addDays(-31), foreign));
    f.store->insert(stored(now.addDays(-29)));
    f.controller->applyRetention();
    ASSERT_TRUE(f.until([&] { return f.store->all().size() == 1; }));
    EXPECT_TRUE(f.until([&] { return !QFile::exists(kept); }));
    EXPECT_TRUE(QFile::exists(retry)); // the user was told it is saved: its retry removes it
    EXPECT_TRUE(QFile::exists(foreign)); // only our own folders are touched
    EXPECT_TRUE(f.until([&] { return f.log().contains(QStringLiteral("Retention: deleted audio for 3 dictations older than 30 days")); }));
    QFile::remove(retry);
}

TEST(HousekeepingTest, WithoutHistoryADictationGoesAboutTwoMinutesLaterButPasteLastKeepsIt)
{
    ControllerFixture f;
    TovikSettings::setHistoryDays(-1);
    f.dictate(speechLike());
    ASSERT_EQ(f.store->all().size(), 1);
    const std::optional<QString> text = f.controller->lastInsertedText();
    ASSERT_TRUE(text && !text->isEmpty());
    f.advance(110, 1);
    EXPECT_EQ(f.store->all().size(), 1);
    f.advance(16, 1);
    EXPECT_TRUE(f.until([&] { return f.store->all().isEmpty(); }));

    QStringList pasted;
    f.poster.setOnPost([&](const platform::KeyStroke&) { pasted.append(f.clipboard.plainText().value_or(QString())); });
    f.controller->pasteLast();
    f.advance(0.3); // the paste's wait
    EXPECT_EQ(pasted, QStringList{*text});
}

TEST(HousekeepingTest, PasteLastPastesTheLastTextOrPlaysTheErrorCue)
{
    ControllerFixture f;
    f.controller->pasteLast();
    EXPECT_TRUE(f.cues.contains(QStringLiteral("error")));
    f.store->insert(stored(f.clock.now(), std::nullopt, QStringLiteral("from the history")));
    QStringList pasted;
    f.poster.setOnPost([&](const platform::KeyStroke&) { pasted.append(f.clipboard.plainText().value_or(QString())); });
    f.controller->pasteLast();
    f.advance(0.3);
    EXPECT_EQ(pasted, QStringList{QStringLiteral("from the history")});
    EXPECT_EQ(f.controller->pill().history().last().state.kind, PillState::Kind::inserted);

    // A field that takes no text gets it on the clipboard.
    f.accessibility.setFocused(nullptr);
    f.controller->pasteLast();
    f.advance(0.3);
    EXPECT_EQ(f.clipboard.plainText(), QStringLiteral("from the history"));
    EXPECT_EQ(f.controller->pill().history().last().state.kind, PillState::Kind::copied);
}

TEST(HousekeepingTest, DeletingAllHistoryEmptiesTheStoreTheRetryQueueAndPasteLast)
{
    ControllerFixture f;
    f.dictate(speechLike());
    const QString retry = writeFile(QDir(RetryQueue::folder()).filePath(QStringLiteral("x-failed.wav")));
    // The caller hears of it once the store has deleted everything, and not before.
    std::optional<std::optional<QString>> answer;
    f.controller->deleteAllHistory([&](std::optional<QString> failure) {
        EXPECT_TRUE(f.store->all().isEmpty());
        answer = failure;
    });
    ASSERT_TRUE(f.until([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::nullopt);
    ASSERT_TRUE(f.until([&] { return f.store->all().isEmpty() && !f.controller->lastInsertedText(); }));
    EXPECT_FALSE(QFile::exists(retry));
    f.controller->pasteLast();
    EXPECT_TRUE(f.cues.contains(QStringLiteral("error")));
}

TEST(HousekeepingTest, ARecoveredDictationIsCopiedAndShownButNeitherPastedNorStored)
{
    ControllerFixture f;
    int keystrokes = 0;
    f.poster.setOnPost([&](const platform::KeyStroke&) { ++keystrokes; });
    ASSERT_TRUE(f.controller->retries().enqueue(PCM::dataFromFloats(speechLike()), AppContext{}, QStringLiteral("apple/speech")));
    f.controller->retries().retryAll();
    ASSERT_TRUE(f.until([&] { return f.controller->lastInsertedText().has_value(); }));
    const QString text = *f.controller->lastInsertedText();
    EXPECT_TRUE(text.contains(QStringLiteral("hello there"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_EQ(f.clipboard.plainText(), text);
    EXPECT_TRUE(f.clipboard.types().contains(platform::ClipboardTypes::transient)) << "kept out of clipboard managers";
    const auto& shown = f.controller->pill().history().last();
    EXPECT_EQ(shown.state, PillState::message(QStringLiteral("Recovered dictation · Copied Ctrl+V"), false));
    EXPECT_EQ(shown.autoHideAfter, 2.5);
    EXPECT_EQ(keystrokes, 0);
    EXPECT_TRUE(f.store->all().isEmpty());
    EXPECT_TRUE(RetryQueue::files().isEmpty());
}

class FakePlayer final : public AudioPlayback::Player {
public:
    explicit FakePlayer(QStringList& log, QString name)
        : m_log(log)
        , m_name(std::move(name))
    {
        m_log.append(QStringLiteral("play ") + m_name);
    }
    void stop() override { m_log.append(QStringLiteral("stop ") + m_name); }

private:
    QStringList& m_log;
    QString m_name;
};

TEST(AudioPlaybackTest, OneRecordingAtATime)
{
    QStringList log;
    std::function<void()> finishLast;
    AudioPlayback playback;
    playback.setPlayerFactory([&](const QUrl& file, std::function<void()> finished) {
        finishLast = finished;
        return std::make_unique<FakePlayer>(log, file.fileName());
    });
    const QDir audio(AudioArchive::directory(QStringLiteral("audio")));
    const QString a = writeFile(audio.filePath(QStringLiteral("a.wav")));
    const QString b = writeFile(audio.filePath(QStringLiteral("b.wav")));
    DictationRecord first = stored(QDateTime::currentDateTimeUtc(), a);
    first.id = 1;
    DictationRecord second = stored(QDateTime::currentDateTimeUtc(), b);
    second.id = 2;

    playback.toggle(first);
    EXPECT_EQ(playback.playingID(), 1);
    playback.toggle(second);
    EXPECT_EQ(playback.playingID(), 2);
    EXPECT_EQ(log, (QStringList{QStringLiteral("play a.wav"), QStringLiteral("stop a.wav"), QStringLiteral("play b.wav")}));
    finishLast();
    QCoreApplication::processEvents();
    EXPECT_FALSE(playback.playingID());

    DictationRecord gone = stored(QDateTime::currentDateTimeUtc(), QStringLiteral("/nowhere/c.wav"));
    gone.id = 3;
    playback.toggle(gone);
    EXPECT_FALSE(playback.playingID());
    // A file elsewhere, even one that exists, is not played.
    DictationRecord foreign = stored(QDateTime::currentDateTimeUtc(), writeFile(QDir(testHome()).filePath(QStringLiteral("d.wav"))));
    foreign.id = 4;
    const qsizetype before = log.size();
    playback.toggle(foreign);
    EXPECT_FALSE(playback.playingID());
    EXPECT_EQ(log.size(), before);
    playback.toggle(second);
    playback.toggle(second); // pressing the playing one stops it
    EXPECT_FALSE(playback.playingID());
}

} // namespace
} // namespace tovik::test
