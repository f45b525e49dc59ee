#include "controller_fixture.h"

#include "app/pipeline/app_notifications.h"
#include "core/pipeline/retry_queue.h"

#include <QDir>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using Activity = DictationController::Activity;
using Kind = PillState::Kind;

TEST(DictationControllerTest, HoldSpeakReleaseTypesTheTextAndStoresIt)
{
    ControllerFixture f;
    QStringList pasted;
    f.poster.setOnPost([&](const platform::KeyStroke&) { pasted.append(f.clipboard.plainText().value_or(QString())); });
    int saved = 0;
    QObject observer; // ends the connection with the test
    QObject::connect(&AppNotifications::shared(), &AppNotifications::posted, &observer,
                     [&](const QString& name) { saved += name == AppNotifications::dictationSaved; });

    f.dictate(speechLike());

    ASSERT_EQ(pasted.size(), 1);
    EXPECT_TRUE(pasted.first().startsWith(QStringLiteral("Hello there")));
    EXPECT_EQ(f.cues.mid(0, 2), (QStringList{QStringLiteral("start"), QStringLiteral("stop")}));
    EXPECT_EQ(f.activities, (QList<Activity>{Activity::listening, Activity::processing, Activity::idle}));
    EXPECT_EQ(f.pillKinds().mid(0, 3), (QList<Kind>{Kind::listening, Kind::processing, Kind::inserted}));
    const QList<DictationRecord> records = f.store->all();
    ASSERT_EQ(records.size(), 1);
    const DictationRecord& record = records.first();
    EXPECT_EQ(record.mode, QStringLiteral("hold"));
    EXPECT_EQ(record.insertionMode, QStringLiteral("pasted"));
    EXPECT_EQ(record.insertedText, pasted.first());
    EXPECT_EQ(record.rawText, QStringLiteral("hello there"));
    EXPECT_EQ(record.sttMode, QStringLiteral("batch"));
    EXPECT_EQ(record.appName, QStringLiteral("Editor"));
    EXPECT_TRUE(record.speechDetected);
    EXPECT_NEAR(record.audioDuration, 2.0, 0.05);
    EXPECT_TRUE(record.voice());
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(f.log().contains(QStringLiteral("Dictation: 2.0s audio, path=")));
    EXPECT_EQ(f.controller->lastInsertedText(), pasted.first());
}

TEST(DictationControllerTest, SilenceIsNoSpeech)
{
    ControllerFixture f;
    f.dictate(std::vector<float>(32000, 0.0f));
    EXPECT_EQ(f.engine->calls, 0);
    ASSERT_FALSE(f.controller->pill().history().isEmpty());
    const auto last = f.controller->pill().history().last();
    EXPECT_EQ(last.state, PillState::noSpeech(std::nullopt));
    EXPECT_EQ(last.autoHideAfter, 1.8);
    const auto records = f.store->all();
    ASSERT_EQ(records.size(), 1);
    EXPECT_FALSE(records.first().speechDetected);
    EXPECT_FALSE(records.first().rawText);
    EXPECT_TRUE(f.log().contains(QStringLiteral("No speech heard: peak -100.0 dBFS")));
}

TEST(DictationControllerTest, AFailedTranscriptionKeepsTheAudioForARetry)
{
    struct Case {
        const char* name;
        STTError error;
        PillNote::Note note;
        bool waits;
    };
    const Case cases[] = {
        {"network", STTError::timeout(), PillNote::noConnection(), false},
        {"signed out", STTError::missingAPIKey(QStringLiteral("OpenAI")), PillNote::signedOut(), true},
    };
    for (const Case& c : cases) {
        ControllerFixture f;
        f.engine->error = c.error;
        f.dictate(speechLike());
        ASSERT_TRUE(f.controller->notices().current()) << c.name;
        EXPECT_EQ(f.controller->notices().current()->title, c.note.title) << c.name;
        EXPECT_EQ(f.controller->notices().current()->waits, c.waits) << c.name;
        EXPECT_TRUE(f.cues.contains(QStringLiteral("error"))) << c.name;
        const auto records = f.store->all();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first().error, c.error.description());
        ASSERT_TRUE(records.first().audioPath) << c.name;
        EXPECT_TRUE(QFile::exists(*records.first().audioPath));
        EXPECT_TRUE(records.first().audioPath->endsWith(QStringLiteral("-failed.wav")));
        RetryQueue().removeAll();
    }
}

TEST(DictationControllerTest, EscapeWithSpeechOffersAnUndoForFourSeconds)
{
    ControllerFixture f;
    f.press(true);
    f.speak(speechLike());
    f.key(9, platform::KeySyms::Escape);
    EXPECT_EQ(f.controller->pill().history().last().state.kind, Kind::cancelled);
    EXPECT_TRUE(f.controller->hasUndoOffer());
    f.press(false);
    f.advance(4.1);
    EXPECT_TRUE(f.controller->hasUndoOffer());
    f.controller->pill().model().onUndoTapped();
    EXPECT_TRUE(f.until([&] { return !f.store->all().isEmpty(); }));
    EXPECT_EQ(f.store->all().first().mode, QStringLiteral("hold+undo"));

    // After 4.2 seconds the offer is gone.
    f.press(true);
    f.speak(speechLike());
    f.key(9, platform::KeySyms::Escape);
    f.press(false);
    f.advance(4.3);
    EXPECT_FALSE(f.controller->hasUndoOffer());
}

TEST(DictationControllerTest, EscapeWithoutSpeechJustCancels)
{
    ControllerFixture f;
    f.press(true);
    f.speak(std::vector<float>(8000, 0.0f));
    f.key(9, platform::KeySyms::Escape);
    EXPECT_FALSE(f.controller->hasUndoOffer());
    EXPECT_EQ(f.controller->pill().state().kind, Kind::hidden);
    EXPECT_TRUE(f.cues.contains(QStringLiteral("cancel")));
    EXPECT_TRUE(f.store->all().isEmpty());
}

TEST(DictationControllerTest, AStrayTapShowsTheHoldNoticeAtMostEveryFourSeconds)
{
    ControllerFixture f;
    auto tap = [&] {
        f.press(true);
        f.advance(0.05);
        f.press(false);
        f.advance(0.6); // the double-tap window runs out
    };
    tap();
    ASSERT_TRUE(f.controller->notices().current());
    EXPECT_EQ(f.controller->notices().current()->title, QStringLiteral("Don’t tap. Hold down Right Super."));
    const int shown = int(f.controller->notices().shown().size());
    tap();
    EXPECT_EQ(f.controller->notices().shown().size(), shown);
    f.advance(4.0);
    tap();
    EXPECT_EQ(f.controller->notices().shown().size(), shown + 1);
    EXPECT_TRUE(f.store->all().isEmpty());

    // Where the desktop's shortcut starts and ends a dictation, no key is held: the shortcut
    // was pressed twice in a moment.
    f.controller->toggleShortcut = QStringLiteral("Super+Alt+D");
    f.advance(4.0);
    tap();
    EXPECT_EQ(f.controller->notices().current()->title, QStringLiteral("Press Super+Alt+D once to start."));
}

TEST(DictationControllerTest, DoubleTapDictatesHandsFreeUntilTheNextPress)
{
    ControllerFixture f;
    f.press(true);
    f.advance(0.05);
    f.press(false);
    f.advance(0.1);
    f.press(true);
    EXPECT_EQ(f.controller->pill().state().kind, Kind::handsFree);
    EXPECT_TRUE(f.cues.contains(QStringLiteral("lock")));
    f.press(false);
    f.speak(speechLike());
    f.advance(1.0);
    f.press(true);
    EXPECT_TRUE(f.until([&] { return !f.store->all().isEmpty(); }));
    f.press(false);
    EXPECT_EQ(f.store->all().first().mode, QStringLiteral("handsFree"));
}

TEST(DictationControllerTest, AMicrophoneThatWillNotStartIsNoticed)
{
    ControllerFixture f([](ControllerFixture& f) { f.microphone->setStartError(QStringLiteral("busy")); });
    f.press(true);
    ASSERT_TRUE(f.controller->notices().current());
    EXPECT_EQ(f.controller->notices().current()->title, PillNote::microphoneUnavailable().title);
    EXPECT_TRUE(f.controller->notices().current()->waits);
    EXPECT_EQ(f.controller->notices().current()->button->title, QStringLiteral("Choose mic"));
    EXPECT_TRUE(f.cues.contains(QStringLiteral("error")));
    f.press(false);
    f.advance(0.5);
    EXPECT_TRUE(f.store->all().isEmpty());
    EXPECT_TRUE(f.log().contains(QStringLiteral("Mic start failed: Audio engine: busy")));
}

TEST(DictationControllerTest, ACaptureSinkGetsTheDictationInsteadOfTheField)
{
    ControllerFixture f;
    QList<CapturedDictation> captured;
    f.controller->captureSink = [&](const CapturedDictation& c) { captured.append(c); };
    f.dictate(speechLike());
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(captured.first().transcript->text, QStringLiteral("hello there"));
    EXPECT_TRUE(captured.first().cleaned);
    EXPECT_TRUE(f.poster.posted().isEmpty());
    const auto records = f.store->all();
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records.first().cleanedText);
    EXPECT_FALSE(records.first().insertedText);

    f.dictate(std::vector<float>(32000, 0.0f));
    ASSERT_EQ(captured.size(), 2);
    EXPECT_EQ(captured.last().error, QStringLiteral("No speech"));
}

TEST(DictationControllerTest, KeepingNoHistoryForgetsAgainTwoMinutesLater)
{
    ControllerFixture f([](ControllerFixture&) { TovikSettings::setHistoryDays(-1); });
    f.dictate(speechLike());
    EXPECT_EQ(f.store->all().size(), 1);
    f.advance(120, 1.0);
    EXPECT_EQ(f.store->all().size(), 1); // the delayed run comes 125 s after the save
    f.advance(6, 1.0);
    EXPECT_TRUE(f.until([&] { return f.store->all().isEmpty(); }, 0));
    EXPECT_TRUE(f.controller->lastInsertedText()); // paste-last still has it
}

TEST(DictationControllerTest, KeyTestOnlySendsTheTriggerToTheObserverAlone)
{
    ControllerFixture f;
    QList<KeyMonitor::KeyEvent> seen;
    f.controller->keyObserver = [&](const KeyMonitor::KeyEvent& e) { seen.append(e); };
    f.controller->keyTestOnly = true;
    f.press(true);
    f.press(false);
    EXPECT_EQ(seen.size(), 2);
    EXPECT_TRUE(f.cues.isEmpty() || !f.cues.contains(QStringLiteral("start")));
    EXPECT_FALSE(f.controller->session());
}

} // namespace
} // namespace tovik::test
