// The end of a dictation's processing: what is typed, kept and stored for a password
// field, a kept recording, a whole-utterance snippet and a correction noticed afterwards.

#include "controller_fixture.h"

#include "app/product_data/product_data_book.h"
#include "core/pipeline/audio_archive.h"
#include "core/pipeline/retry_queue.h"
#include "core/text/snippet.h"
#include "core/text/text_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tovik::test {
namespace {

// Dictations the product-data book was handed; a password field's one is never sampled.
double reportedDictations()
{
    const QList<DayTally> days = ProductDataBook::shared().days();
    return days.isEmpty() ? 0 : days.first().counts.value(QStringLiteral("dictations")) + days.first().counts.value(QStringLiteral("no_speech"));
}

TEST(InsertionRoadsTest, APasswordFieldGetsNoTextAndItsRecordKeepsNone)
{
    ControllerFixture f([](ControllerFixture& f) {
        f.field->set(platform::AXNames::subrole, platform::AXNames::secureTextField);
        f.field->set(platform::AXNames::selectedTextRange, platform::TextRange{0, 0});
        TovikSettings::setKeepAudio(true);
        TovikSettings::setProductDataMode(ProductDataMode::full);
    });
    ProductDataBook::shared().clear();
    const QDir kept(AudioArchive::directory(QStringLiteral("audio")));
    const QStringList keptBefore = kept.entryList(QDir::Files);

    f.dictate(speechLike());
    f.advance(11, 0.5); // past the correction watch

    EXPECT_TRUE(f.poster.posted().isEmpty());
    EXPECT_FALSE(f.clipboard.plainText().value_or(QString()).contains(QStringLiteral("ello there")));
    EXPECT_FALSE(f.controller->lastInsertedText());
    const auto records = f.store->all();
    ASSERT_EQ(records.size(), 1);
    const DictationRecord& record = records.first();
    EXPECT_EQ(record.insertionMode, QStringLiteral("failed")); // never "copied": nothing was
    EXPECT_FALSE(record.rawText);
    EXPECT_FALSE(record.rawWordsJSON);
    EXPECT_FALSE(record.cleanedText);
    EXPECT_FALSE(record.insertedText);
    EXPECT_FALSE(record.audioPath);
    EXPECT_TRUE(record.latInserted);
    EXPECT_TRUE(record.voice());
    EXPECT_EQ(reportedDictations(), 1);
    EXPECT_TRUE(ProductDataBook::shared().samples().isEmpty());
    EXPECT_TRUE(f.store->dictionaryCandidates().isEmpty());
    EXPECT_FALSE(f.log().contains(QStringLiteral("ello there")));
    EXPECT_EQ(kept.entryList(QDir::Files), keptBefore);
}

TEST(InsertionRoadsTest, APasswordDictationThatFailsIsNeitherKeptForRetryNorCopied)
{
    ControllerFixture f([](ControllerFixture& f) {
        f.field->set(platform::AXNames::subrole, platform::AXNames::secureTextField);
        f.engine->error = STTError::http(500, QStringLiteral("boom"));
        TovikSettings::setProductDataMode(ProductDataMode::full);
    });
    ProductDataBook::shared().clear();
    const QStringList retriesBefore = RetryQueue::files();

    f.dictate(speechLike());

    EXPECT_EQ(RetryQueue::files(), retriesBefore);
    const auto records = f.store->all();
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records.first().error);
    EXPECT_FALSE(records.first().audioPath);
    EXPECT_EQ(reportedDictations(), 1);
    EXPECT_TRUE(ProductDataBook::shared().samples().isEmpty());
    EXPECT_FALSE(f.controller->lastInsertedText());
    EXPECT_TRUE(f.poster.posted().isEmpty());
}

// The take is kept on disk from the release until its row is written (a kill meanwhile
// leaves it for the next start): a stored dictation leaves nothing behind, a failed one
// leaves its audio and sidecar for the retry, named by its row.
TEST(InsertionRoadsTest, TheTakeIsKeptUntilItsRowIsWrittenAndHandedToTheRetryWhenItFails)
{
    ControllerFixture f;
    const QStringList before = RetryQueue::files();
    f.dictate(speechLike());
    ASSERT_EQ(f.store->all().size(), 1);
    EXPECT_EQ(RetryQueue::files(), before);

    f.engine->error = STTError::http(500, QStringLiteral("boom"));
    f.dictate(speechLike());
    const auto records = f.store->all();
    ASSERT_EQ(records.size(), 2);
    ASSERT_TRUE(records.last().audioPath);
    const QString audio = *records.last().audioPath;
    EXPECT_TRUE(RetryQueue::files().contains(audio));
    EXPECT_TRUE(RetryQueue::files().contains(audio.chopped(4) + QStringLiteral(".json")));
    EXPECT_FALSE(RetryQueue::isHeld(audio));
    RetryQueue().removeAll();
}

// Holds the key, speaks and lets go; then, while the dictation is processed, `move` changes
// the focus; waits until the dictation is stored.
void dictateThenMove(ControllerFixture& f, const std::function<void()>& move)
{
    int saved = 0;
    const auto connection = QObject::connect(&AppNotifications::shared(), &AppNotifications::posted,
                                             &AppNotifications::shared(), [&](const QString&) { ++saved; });
    f.press(true);
    f.speak(speechLike());
    f.advance(0.3);
    f.press(false);
    move();
    EXPECT_TRUE(f.until([&] { return saved > 0; }));
    QObject::disconnect(connection);
}

TEST(InsertionRoadsTest, AFocusThatMovedAfterTheReleaseIsNotPastedInto)
{
    {
        SCOPED_TRACE("to another application: copied, with the markers");
        ControllerFixture f;
        dictateThenMove(f, [&] {
            f.workspace.setFrontmost(platform::RunningApp{200, QStringLiteral("org.example.Chat"), QStringLiteral("Chat"), {}});
        });
        EXPECT_TRUE(f.poster.posted().isEmpty());
        const auto records = f.store->all();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first().insertionMode, QStringLiteral("copied"));
        EXPECT_EQ(f.clipboard.plainText(), records.first().insertedText);
        EXPECT_TRUE(f.clipboard.types().contains(platform::ClipboardTypes::transient));
    }
    {
        SCOPED_TRACE("into a password field: nothing at all");
        ControllerFixture f([](ControllerFixture&) {
            TovikSettings::setKeepAudio(true);
            TovikSettings::setProductDataMode(ProductDataMode::full);
        });
        ProductDataBook::shared().clear();
        dictateThenMove(f, [&] {
            auto secure = platform::FakeAXElement::make({{platform::AXNames::role, platform::AXNames::textField},
                                                         {platform::AXNames::subrole, platform::AXNames::secureTextField}});
            f.accessibility.setFocused(secure);
        });
        EXPECT_TRUE(f.poster.posted().isEmpty());
        EXPECT_FALSE(f.clipboard.plainText().value_or(QString()).contains(QStringLiteral("ello there")));
        EXPECT_FALSE(f.controller->lastInsertedText());
        const auto records = f.store->all();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first().insertionMode, QStringLiteral("failed"));
        EXPECT_FALSE(records.first().insertedText);
        EXPECT_FALSE(records.first().rawText);
        EXPECT_FALSE(records.first().audioPath);
        EXPECT_EQ(reportedDictations(), 1);
        EXPECT_TRUE(ProductDataBook::shared().samples().isEmpty());
    }
}

TEST(InsertionRoadsTest, TextThatCouldNotBeConfirmedStaysOnTheClipboard)
{
    struct Case {
        const char* name;
        QString role;
        bool trusted;
        QString mode;
        bool pasted; // Control-V was posted
    };
    const Case cases[] = {
        {"a field that takes no text", QStringLiteral("AXButton"), true, QStringLiteral("copied"), false},
        {"the same without accessibility", QStringLiteral("AXButton"), false, QStringLiteral("copied"), false},
        {"an uncertain field that did not change", QStringLiteral("AXGroup"), true, QStringLiteral("pasted-unverified"), true},
    };
    for (const Case& c : cases) {
        ControllerFixture f([&](ControllerFixture& f) {
            f.field = platform::FakeAXElement::make({{platform::AXNames::role, c.role}, {platform::AXNames::value, QString()}});
            f.accessibility.setFocused(f.field);
            f.accessibility.setTrusted(c.trusted);
        });
        f.dictate(speechLike());
        const auto records = f.store->all();
        ASSERT_EQ(records.size(), 1) << c.name;
        EXPECT_EQ(records.first().insertionMode, c.mode) << c.name;
        EXPECT_EQ(f.clipboard.plainText(), records.first().insertedText) << c.name;
        EXPECT_EQ(!f.poster.posted().isEmpty(), c.pasted) << c.name;
        if (c.trusted) {
            const auto shown = f.controller->pill().history().last();
            EXPECT_EQ(shown.state.kind, PillState::Kind::copied) << c.name;
            EXPECT_EQ(shown.autoHideAfter, 2.5) << c.name;
        } else {
            ASSERT_TRUE(f.controller->notices().current()) << c.name;
            EXPECT_EQ(f.controller->notices().current()->title, PillNote::accessibilityOff().title) << c.name;
            EXPECT_TRUE(f.controller->notices().current()->waits) << c.name;
        }
    }
}

// A window stopped (or busy) across the key's release tells nothing of its focus: once it
// answers again it gets the text and the user's clipboard comes back; one that never does
// within the wait gets a copy, really on the clipboard as the pill says.
TEST(InsertionRoadsTest, AWindowThatStopsAnsweringAcrossTheReleaseIsAskedAgain)
{
    const platform::ClipboardItem mine{{platform::ClipboardTypes::plainText, QByteArrayLiteral("mine")},
                                       {QStringLiteral("text/html"), QByteArrayLiteral("<i>mine</i>")}};
    struct Case {
        const char* name;
        std::optional<double> answersAfter;
        QString mode;
        bool userClipboardBack;
    };
    const Case cases[] = {
        {"answers again 2 s later", 2.0, QStringLiteral("pasted"), true},
        {"never answers", std::nullopt, QStringLiteral("copied"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture f;
        f.clipboard.foreignWrite({mine});
        int saved = 0;
        const auto connection = QObject::connect(&AppNotifications::shared(), &AppNotifications::posted,
                                                 &AppNotifications::shared(), [&](const QString&) { ++saved; });
        f.press(true);
        f.speak(speechLike());
        f.advance(0.3);
        f.accessibility.setFocused(nullptr);
        f.accessibility.setUnresponsive(ControllerFixture::appPid, true);
        std::optional<Timer> answering;
        if (c.answersAfter)
            answering = f.clock.after(*c.answersAfter, [&] {
                f.accessibility.setUnresponsive(ControllerFixture::appPid, false);
                f.accessibility.setFocused(f.field);
            });
        f.press(false);
        f.advance(6.0, 0.05);
        EXPECT_TRUE(f.until([&] { return saved > 0; }));
        QObject::disconnect(connection);
        const auto records = f.store->all();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first().insertionMode, c.mode);
        EXPECT_EQ(!f.poster.posted().isEmpty(), c.mode == QStringLiteral("pasted"));
        if (c.userClipboardBack) {
            EXPECT_EQ(f.clipboard.items(), QList<platform::ClipboardItem>{mine});
        } else {
            EXPECT_EQ(f.clipboard.plainText(), records.first().insertedText);
            EXPECT_EQ(f.controller->pill().history().last().state.kind, PillState::Kind::copied);
        }
    }
}

TEST(InsertionRoadsTest, TextNoOtherAppCanReadIsNotCalledCopied)
{
    // A Wayland desktop that lets no app set the clipboard: the words stay in History.
    ControllerFixture f([](ControllerFixture& f) {
        f.field = platform::FakeAXElement::make({{platform::AXNames::role, QStringLiteral("AXButton")}, {platform::AXNames::value, QString()}});
        f.accessibility.setFocused(f.field);
        f.clipboard.setReachesOtherApps(false);
    });
    f.dictate(speechLike());
    const auto records = f.store->all();
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records.first().insertedText);
    EXPECT_EQ(records.first().insertionMode, QStringLiteral("kept"));
    const auto shown = f.controller->pill().history().last();
    EXPECT_EQ(shown.state.kind, PillState::Kind::message);
    EXPECT_EQ(shown.state.text, QStringLiteral("Kept in History"));
}

TEST(InsertionRoadsTest, TextTypedWhereNoOtherAppReadsTheClipboardIsStoredAsTyped)
{
    // The paste key types the text there (the RemoteDesktop portal on GNOME): the field shows it
    // as it was sent once the keys are out. GNOME names no window: a busy desktop whose reads of
    // the focus run out of time from the press to 2 s after the release still gets the text,
    // once a read comes through, and Tovik does not take the unread start for a move.
    namespace N = platform::AXNames;
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "the focus read cut short across the release" : "the focus read at once");
        QString shown;
        ControllerFixture f([&](ControllerFixture& f) {
            f.clipboard.setReachesOtherApps(false);
            f.field->set(N::numberOfCharacters, platform::AXValue(qint64(0)));
            f.field->set(N::selectedTextRange, platform::TextRange{0, 0});
            f.field->setParameterized([&](const QString&, const platform::AXValue& range) -> std::optional<platform::AXValue> {
                const platform::TextRange r = std::get<platform::TextRange>(range);
                return platform::AXValue(shown.mid(r.location, r.length));
            });
            if (busy)
                f.workspace.setFrontmost(std::nullopt);
        });
        f.poster.setOnPost([&](const platform::KeyStroke&) {
            shown = f.clipboard.plainText().value_or(QString());
            f.field->set(N::value, shown);
            f.field->set(N::numberOfCharacters, platform::AXValue(qint64(shown.size())));
            f.field->set(N::selectedTextRange, platform::TextRange{shown.size(), 0});
        });
        f.accessibility.setFocusReadsCut(busy);
        std::optional<Timer> answers;
        dictateThenMove(f, [&] {
            answers = f.clock.after(2.0, [&] { f.accessibility.setFocusReadsCut(false); });
            f.advance(3.0, 0.05);
        });
        const auto records = f.store->all();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first().insertionMode, QStringLiteral("typed"));
        EXPECT_EQ(records.first().insertedText, shown);
        EXPECT_FALSE(f.log().contains(QStringLiteral("focus moved")));
    }
}

TEST(InsertionRoadsTest, KeptAudioIsAWaveNamedByTheTimeOfTheDictation)
{
    ControllerFixture f([](ControllerFixture&) { TovikSettings::setKeepAudio(true); });
    f.dictate(speechLike());
    const auto records = f.store->all();
    ASSERT_EQ(records.size(), 1);
    ASSERT_TRUE(records.first().audioPath);
    const QFileInfo file(*records.first().audioPath);
    EXPECT_EQ(file.absolutePath(), QFileInfo(AudioArchive::directory(QStringLiteral("audio"))).absoluteFilePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\dZ-dictation\\.wav$"))
                    .match(file.fileName())
                    .hasMatch())
        << file.fileName().toStdString();
    EXPECT_EQ(file.size(), 44 + qint64(records.first().audioDuration * 16000) * 2);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(file.absoluteFilePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the owner's only";
    QFile::remove(file.absoluteFilePath());
}

TEST(InsertionRoadsTest, AWholeUtteranceSnippetIsTypedAsStoredAndCounted)
{
    const Snippet sign{QUuid::createUuid(), QStringLiteral("Hello, there!"), QStringLiteral("kind regards,\nanna"),
                       QDateTime::currentDateTimeUtc(), 2};
    ControllerFixture f([&](ControllerFixture&) { TovikSettings::setSnippets({sign}); });
    QStringList typed;
    f.poster.setOnPost([&](const platform::KeyStroke&) { typed.append(f.clipboard.plainText().value_or(QString())); });

    f.dictate(speechLike());

    EXPECT_EQ(typed, QStringList{sign.text});
    const auto records = f.store->all();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().cleanupPath, QStringLiteral("snippet"));
    EXPECT_EQ(records.first().insertedText, sign.text);
    ASSERT_EQ(TovikSettings::snippets().size(), 1);
    EXPECT_EQ(TovikSettings::snippets().first().uses, 3);
    EXPECT_TRUE(f.log().contains(QStringLiteral("path=snippet")));
}

TEST(InsertionRoadsTest, ACorrectedWordIsNoticedTenSecondsAfterThePaste)
{
    ControllerFixture f([](ControllerFixture& f) {
        f.engine->text = QStringLiteral("we met joanna at the station");
        f.field->set(platform::AXNames::selectedTextRange, platform::TextRange{0, 0});
    });
    f.dictate(speechLike());
    const auto records = f.store->all();
    ASSERT_EQ(records.size(), 1);
    ASSERT_TRUE(records.first().id);
    const QString typed = records.first().insertedText.value_or(QString());
    ASSERT_TRUE(typed.contains(QStringLiteral("joanna"))) << typed.toStdString();
    f.field->set(platform::AXNames::value, QString(typed).replace(QStringLiteral("joanna"), QStringLiteral("Johanna")));

    f.advance(5, 0.5);
    EXPECT_TRUE(f.store->dictionaryCandidates().isEmpty());
    f.advance(6, 0.5);

    const auto candidates = f.store->dictionaryCandidates();
    ASSERT_EQ(candidates.size(), 1);
    EXPECT_EQ(candidates.first().dictationId, records.first().id);
    EXPECT_EQ(candidates.first().heard, QStringLiteral("joanna"));
    EXPECT_EQ(candidates.first().correctedTo, QStringLiteral("Johanna"));
    EXPECT_TRUE(f.log().contains(QStringLiteral("Noticed 1 corrected word on dictation ")
                                 + QString::number(*records.first().id)));
}

TEST(InsertionRoadsTest, AnInstructionOverATerminalSelectionIsHeldNotTyped)
{
    ControllerFixture f([](ControllerFixture& f) {
        f.engine->text = QStringLiteral("make this shorter");
        f.workspace.setFrontmost(platform::RunningApp{ControllerFixture::appPid, QStringLiteral("org.gnome.Terminal"),
                                                      QStringLiteral("Terminal"), {}});
        f.field->set(platform::AXNames::selectedText, QStringLiteral("a long report"));
        TovikSettings::setCommandModeEnabled(true);
    });

    f.dictate(speechLike());

    EXPECT_TRUE(f.poster.posted().isEmpty());
    const auto records = f.store->all();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().insertionMode, QStringLiteral("held"));
    ASSERT_TRUE(records.first().insertedText);
    EXPECT_TRUE(records.first().insertedText->startsWith(QStringLiteral("Make this shorter")));
    EXPECT_EQ(f.controller->lastInsertedText(), records.first().insertedText);
    EXPECT_FALSE(records.first().latInserted);
    EXPECT_TRUE(f.log().contains(
        QStringLiteral("Dictation in a terminal sounded like a command: not typed, kept in History (Terminal)")));
}

} // namespace
} // namespace tovik::test
