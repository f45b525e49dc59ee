// A practice lesson hosted as in the window: a real editor for its box, pastes made with
// the paste key as a dictation sends it, the saved-run notifications as the pipeline and
// command mode post them, and the lesson's delays on a clock the test moves.

#include "app/pipeline/app_notifications.h"
#include "app/practice/practice_modal.h"
#include "app/practice/teach_steps.h"
#include "core/account/account.h"
#include "core/concurrency/virtual_clock.h"
#include "core/settings/tovik_settings.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace tovik::ui;

class PracticeModalTest : public ::testing::Test {
protected:
    void SetUp() override { TovikSettings::defaults().removePersistentDomain(); }
    void TearDown() override { TovikSettings::defaults().removePersistentDomain(); }

    // Shows the lesson, or takes it away with `shown` false.
    void show(PracticeLesson lesson)
    {
        m_lesson = lesson;
        host = std::make_unique<ViewHost>([this] { return m_shown ? PracticeModal(m_lesson, account, &teach) : View(); });
        host->resize(900, 820);
        host->show();
        settle();
    }
    void hide()
    {
        m_shown = false;
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            host->renderNow();
        }
    }
    void advance(double seconds)
    {
        clock.advance(seconds);
        settle();
    }
    QPlainTextEdit* box() const
    {
        const auto editors = host->findChildren<QPlainTextEdit*>();
        return editors.isEmpty() ? nullptr : editors.first();
    }
    void key(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(box(), &press);
        settle();
    }
    // What a dictation or a command does to the focused field: the paste key.
    void paste(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        key(Qt::Key_V, Qt::ControlModifier);
    }
    void type(const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
        QApplication::sendEvent(box(), &press);
        settle();
    }
    static void commandSaved(const QString& mode, const QString& result, const QString& instruction = {})
    {
        AppNotifications::post(AppNotifications::commandSaved, {{QStringLiteral("mode"), mode},
                                                                 {QStringLiteral("result"), result},
                                                                 {QStringLiteral("instruction"), instruction}});
        AppNotifications::post(AppNotifications::dictationSaved);
    }
    bool shows(const QString& label) const { return findAccessible(host->accessibilityTree(), label) != nullptr; }
    void press(const QString& label)
    {
        const AccessibilityNode* node = findAccessible(host->accessibilityTree(), label);
        ASSERT_NE(node, nullptr) << label.toStdString();
        const QPointF at = node->frame.center();
        host->pointerMove(at);
        host->pointerPress(at);
        host->pointerRelease(at);
        settle();
    }

    VirtualClock clock;
    ScopedClock scoped{clock};
    Account account;
    TeachSteps teach{TovikSettings::defaults()};
    std::unique_ptr<ViewHost> host;
    PracticeLesson m_lesson = PracticeLesson::dictate;
    bool m_shown = true;
};

TEST_F(PracticeModalTest, ADictationPastedIntoTheBoxFinishesTheLessonAndNextTipOpensTheNext)
{
    show(PracticeLesson::dictate);
    ASSERT_NE(box(), nullptr);
    advance(0.45); // the box takes the keyboard
    paste(QStringLiteral("Going well, we ship Friday."));
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("Going well, we ship Friday."));
    AppNotifications::post(AppNotifications::dictationSaved);
    advance(0.1);
    EXPECT_FALSE(shows(QStringLiteral("Done")));
    advance(0.1);
    EXPECT_TRUE(shows(QStringLiteral("Done")));
    EXPECT_TRUE(shows(QStringLiteral("Next tip")));
    press(QStringLiteral("Next tip"));
    EXPECT_EQ(teach.practice(), PracticeLesson::handsFree);
    // A dictation lesson leaves the Command Mode offer as it was.
    EXPECT_FALSE(teach.commandModeTaught());
}

// A dictation saved in another application while the box holds typed text is not the
// lesson done: only what landed in the box counts.
TEST_F(PracticeModalTest, TypedTextAndADictationSavedElsewhereDoNotFinishALesson)
{
    show(PracticeLesson::dictate);
    advance(0.45);
    type(QStringLiteral("x"));
    AppNotifications::post(AppNotifications::dictationSaved);
    advance(0.5);
    EXPECT_FALSE(shows(QStringLiteral("Done")));

    show(PracticeLesson::rewrite);
    advance(0.45);
    type(QStringLiteral("x")); // replaces the selected sentence
    commandSaved(QStringLiteral("pasted"), QStringLiteral("warmer text elsewhere"));
    advance(0.5);
    EXPECT_FALSE(shows(QStringLiteral("Done")));
    EXPECT_FALSE(teach.commandModeTaught());
}

TEST_F(PracticeModalTest, OnlyAPastedCommandWithAResultThatChangesTheBoxCounts)
{
    struct Case {
        const char* name;
        QString mode;
        QString result;
        bool pastes;
        bool done;
    };
    // clang-format off
    const Case cases[] = {
        {"pasted",             QStringLiteral("pasted"),            QStringLiteral("What does EBITDA mean?"), true,  true},
        {"added unverified",   QStringLiteral("added-pasted-unverified"), QStringLiteral("x"),                true,  true},
        {"copied",             QStringLiteral("copied"),            QStringLiteral("x"),                      true,  false},
        {"panel",              QStringLiteral("panel"),             QStringLiteral("x"),                      false, false},
        {"empty result",       QStringLiteral("pasted"),            QString(),                                true,  false},
        {"box unchanged",      QStringLiteral("pasted"),            QStringLiteral("x"),                      false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(PracticeLesson::ask);
        advance(0.45);
        // The lesson's word is selected when it opens.
        EXPECT_EQ(box()->textCursor().selectedText(), QStringLiteral("EBITDA"));
        if (c.pastes)
            paste(QStringLiteral("EBITDA (earnings before interest)"));
        commandSaved(c.mode, c.result);
        advance(0.2);
        EXPECT_EQ(shows(QStringLiteral("The answer landed right after it.")), c.done);
    }
}

TEST_F(PracticeModalTest, ChangeItAgainShowsTheCardAfterTheFirstChangeAndItsUndoStartsOver)
{
    show(PracticeLesson::again);
    advance(0.45);
    EXPECT_EQ(box()->textCursor().selectedText(), QStringLiteral("Send me the deck by Friday."));
    paste(QStringLiteral("Could you send me the deck by Friday? Thanks!"));
    commandSaved(QStringLiteral("pasted"), QStringLiteral("x"), QStringLiteral("  make it warmer "));
    advance(0.2);
    EXPECT_TRUE(shows(QStringLiteral("Done: “make it warmer”")));
    EXPECT_TRUE(shows(QStringLiteral("Undo")));
    press(QStringLiteral("Undo"));
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("Send me the deck by Friday."));
    EXPECT_FALSE(shows(QStringLiteral("Undo")));
    advance(0.2);
    EXPECT_EQ(box()->textCursor().selectedText(), QStringLiteral("Send me the deck by Friday."));

    paste(QStringLiteral("Could you send the deck?"));
    commandSaved(QStringLiteral("pasted"), QStringLiteral("x"));
    advance(0.2);
    EXPECT_TRUE(shows(QStringLiteral("Changed")));
    paste(QStringLiteral("Deck by Friday?"));
    commandSaved(QStringLiteral("pasted"), QStringLiteral("x"), QStringLiteral("shorter"));
    advance(0.2);
    EXPECT_TRUE(shows(QStringLiteral("Changed again, no reselecting.")));
    EXPECT_TRUE(teach.commandModeTaught());
}

TEST_F(PracticeModalTest, TheUndoLessonEndsOnUndoAndTheCardKeepsTheChangeByItself)
{
    show(PracticeLesson::undo);
    advance(0.45);
    paste(QStringLiteral("Could you send me the deck?"));
    commandSaved(QStringLiteral("pasted"), QStringLiteral("x"), QStringLiteral("make it warmer"));
    advance(0.2);
    EXPECT_TRUE(shows(QStringLiteral("Now click Undo. Your words come back.")));
    // Left alone, the card keeps the change 8 s later and the lesson stays open.
    advance(8.1);
    EXPECT_FALSE(shows(QStringLiteral("Keep")));
    EXPECT_FALSE(shows(QStringLiteral("Back to your own words.")));

    paste(QStringLiteral("Could you please send me the deck?"));
    commandSaved(QStringLiteral("pasted"), QStringLiteral("x"));
    advance(0.2);
    press(QStringLiteral("Undo"));
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("Send me the deck by Friday."));
    EXPECT_TRUE(shows(QStringLiteral("Back to your own words.")));
    EXPECT_TRUE(shows(QStringLiteral("Next tip")));
}

TEST_F(PracticeModalTest, TheBoxUndoesItsOwnPastesAndForgetsThemWhenTheLessonResetsIt)
{
    show(PracticeLesson::again);
    advance(0.45);
    paste(QStringLiteral("one"));
    key(Qt::Key_End, Qt::ControlModifier);
    paste(QStringLiteral(" two"));
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("one two"));
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("Send me the deck by Friday."));
    // Rich text on the clipboard arrives as plain text.
    auto* rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>bold</b>"));
    rich->setText(QStringLiteral("bold"));
    QGuiApplication::clipboard()->setMimeData(rich);
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("bold"));
    commandSaved(QStringLiteral("pasted"), QStringLiteral("bold"));
    advance(0.2);
    press(QStringLiteral("Undo"));
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("Send me the deck by Friday."));
    EXPECT_FALSE(box()->document()->isUndoAvailable());
}

// Delayed steps of a lesson whose modal has gone do nothing.
TEST_F(PracticeModalTest, StepsDueAfterTheModalClosedDoNothing)
{
    show(PracticeLesson::rewrite);
    advance(0.45);
    paste(QStringLiteral("Could you send the deck by Friday?"));
    commandSaved(QStringLiteral("pasted"), QStringLiteral("x"));
    hide();
    advance(1);
    EXPECT_FALSE(teach.commandModeTaught());
}

TEST_F(PracticeModalTest, TheBoxIsATextFieldNamedForScreenReaders)
{
    show(PracticeLesson::readScreen);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->accessibleName(), QStringLiteral("Message #design"));
    EXPECT_TRUE(shows(QStringLiteral("Reply without selecting")));
}

} // namespace
} // namespace tovik::test
