// Onboarding's learn steps hosted as in the onboarding window: a real editor for each
// practice box, pastes made with the paste key as a dictation or a command sends it, the
// saved-command notification as command mode posts it, and every delay on a clock the
// test moves.

#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_view.h"
#include "app/pipeline/app_notifications.h"
#include "app/practice/double_tap_hint.h"
#include "app/practice/invite_step.h"
#include "app/practice/learn_cards.h"
#include "app/practice/learn_command_run.h"
#include "app/practice/learn_screens.h"
#include "app/onboarding/permissions_model.h"
#include "core/account/account.h"
#include "core/concurrency/virtual_clock.h"
#include "core/settings/tovik_settings.h"
#include "platform/clipboard/in_memory_clipboard.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"

#include "support/test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace tovik::ui;
using Step = OnboardingStep;

TEST(LearnRules, DoubleTapFrames)
{
    struct Case {
        double t;
        DoubleTap::Frame frame;
    };
    // The press windows' bounds are strict: at 0.3, 0.5, 0.7 and 0.9 the cap is up.
    const Case cases[] = {
        {0.1, {false, 0.2, 0.2}}, {0.3, {false, 0.2, 0.2}}, {0.4, {true, 1, 0.2}}, {0.5, {false, 1, 0.2}},
        {0.7, {false, 1, 0.2}},   {0.8, {true, 1, 1}},      {0.9, {false, 1, 1}},  {1.5, {false, 1, 1}},
        {2.7, {false, 0.2, 0.2}}, // the loop starts over: as at 0.1
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoubleTap::frame(c.t), c.frame) << c.t;
    EXPECT_EQ(DoubleTap::caption(TriggerKey::fn), QStringLiteral("Double tap Right Super"));
    EXPECT_EQ(DoubleTap::caption(TriggerKey::rightOption), QStringLiteral("Double tap Right Alt"));
    EXPECT_EQ(DoubleTap::capLabel(TriggerKey::rightOption), QStringLiteral("alt"));
}

TEST(LearnRules, LongestParagraphIsTheFirstOfTheLongestAndNeverAnEmptyOne)
{
    struct Case {
        QString text;
        std::pair<qint64, qint64> range;
    };
    const QString sample = LearnCommand::sampleEmail();
    const qint64 middle = sample.indexOf(QStringLiteral("Quick update"));
    const Case cases[] = {
        {sample, {middle, sample.indexOf(u'\n', middle) - middle}},
        {QStringLiteral("abc\ndef\nab"), {0, 3}},
        {QStringLiteral("ab\r\nabcd\rxyz"), {4, 4}},
        {QStringLiteral("a\u2029bcd"), {2, 3}},
        {QStringLiteral("\n\n"), {0, 2}}, // no non-empty paragraph: the whole text
        {QString(), {0, 0}},
        // Characters as a reader counts them: one flag is one, not four UTF-16 units.
        {QStringLiteral("🇸🇪🇸🇪\nabc"), {9, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LearnCommand::longestParagraph(c.text), c.range) << c.text.toStdString();
}

TEST(LearnRules, NoteTitlesLengthsSpeedsAndLabels)
{
    const std::pair<QString, QString> titles[] = {
        {QStringLiteral("Make this LONGER and more Professional"), QStringLiteral("Made it longer and more professional")},
        {QStringLiteral("professional, and longer"), QStringLiteral("Made it longer and more professional")},
        {QStringLiteral("  Make it Warmer \n"), QStringLiteral("Done: “Make it Warmer”")},
        {QStringLiteral(" \n "), QStringLiteral("Changed")},
        {QString(), QStringLiteral("Changed")},
    };
    for (const auto& [said, title] : titles)
        EXPECT_EQ(LearnCommand::noteTitle(said), title) << said.toStdString();

    EXPECT_FALSE(LearnCommand::isLong(QString(220, u'a')));
    EXPECT_TRUE(LearnCommand::isLong(QString(221, u'a')));
    EXPECT_FALSE(LearnCommand::isLong(QString(110, u'a') + QStringLiteral("🇸🇪").repeated(110))) << "220 characters";
    EXPECT_FALSE(LearnCommand::isLong(LearnCommand::sampleEmail()));

    struct Speed {
        std::optional<int> measured;
        int speed;
        double typing;
        double voice;
    };
    const Speed speeds[] = {
        {150, 150, 52 * 610.0 / 150, 610},
        {300, 300, 190, 610}, // the typing bar keeps its least width
        {40, 40, 610, 40 * 610.0 / 52},
        {std::nullopt, 52, 610, 610},
    };
    for (const Speed& s : speeds) {
        const LearnScreens::SpeedBars bars = LearnScreens::speedBars(s.measured);
        EXPECT_EQ(bars.speed, s.speed);
        EXPECT_NEAR(bars.typing, s.typing, 0.01) << s.speed;
        EXPECT_NEAR(bars.voice, s.voice, 0.01) << s.speed;
    }
    EXPECT_EQ(LearnScreens::voiceLabel(QStringLiteral("Maya")), QStringLiteral("MAYA’S VOICE"));
    EXPECT_EQ(LearnScreens::voiceLabel(std::nullopt), QStringLiteral("YOUR VOICE"));
    EXPECT_EQ(LearnCards::greeting(std::nullopt), QStringLiteral("Hey, how’s the launch going?"));
    EXPECT_EQ(LearnCards::greeting(QStringLiteral(" Ana")), QStringLiteral("Hey  Ana, how’s the launch going?"));
}

class LearnScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        isolateUserFolders();
        TovikSettings::defaults().removePersistentDomain();
        services.clipboard = clipboard;
        services.commandAvailable = [] { return true; };
        services.referralLink = [this](Account&) { return referral.task(); };
    }
    void TearDown() override { TovikSettings::defaults().removePersistentDomain(); }

    void show(QList<Step> steps)
    {
        model = std::make_unique<OnboardingModel>(std::move(steps), account, permissions, true,
                                                  [](const QString&, const QString&, const std::optional<QString>&) {});
        model->practiceScreen = learnScreens(services);
        model->onFinish = [this] { ++finished; };
        host = std::make_unique<ViewHost>([this] { return shown ? OnboardingView(*model) : View(); });
        host->watch(model.get(), &OnboardingModel::changed);
        host->resize(1440, 900);
        host->show();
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
    void key(int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        ASSERT_NE(box(), nullptr);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(box(), &press);
        settle();
    }
    // What a dictation or a command does to the focused box: the paste key.
    void paste(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        key(Qt::Key_V, Qt::ControlModifier);
    }
    static void commandSaved(const QString& mode, const QString& result, const QString& instruction)
    {
        AppNotifications::post(AppNotifications::commandSaved, {{QStringLiteral("mode"), mode},
                                                                 {QStringLiteral("result"), result},
                                                                 {QStringLiteral("instruction"), instruction}});
        AppNotifications::post(AppNotifications::dictationSaved);
    }
    const AccessibilityNode* find(const QString& label) const { return findAccessible(host->accessibilityTree(), label); }
    void press(const QString& label)
    {
        const AccessibilityNode* node = find(label);
        ASSERT_NE(node, nullptr) << label.toStdString();
        const QPointF at = node->frame.center();
        host->pointerMove(at);
        host->pointerPress(at);
        host->pointerRelease(at);
        settle();
    }
    QString selected() const { return box() ? box()->textCursor().selectedText() : QString(); }

    VirtualClock clock;
    ScopedClock scoped{clock};
    Account account;
    PermissionsModel permissions{{[] { return Permissions::Status::granted; }, [] { return true; }, [] { return true; }}};
    std::shared_ptr<platform::InMemoryClipboard> clipboard = std::make_shared<platform::InMemoryClipboard>();
    Continuation<std::optional<QString>> referral;
    LearnServices services;
    std::unique_ptr<OnboardingModel> model;
    std::unique_ptr<ViewHost> host;
    bool shown = true;
    int finished = 0;
};

TEST_F(LearnScreensTest, MessageAndEmailStepsOfferContinueOnceTheirBoxHoldsText)
{
    show({Step::learnMessage, Step::learnEmail, Step::learnCommand});
    EXPECT_TRUE(find(QStringLiteral("Click into the text field here")));
    EXPECT_FALSE(find(QStringLiteral("Continue")));
    // The reply box takes the keyboard by itself: a dictation held before any click lands in it.
    ASSERT_NE(box(), nullptr);
    EXPECT_FALSE(box()->hasFocus());
    advance(0.4);
    EXPECT_TRUE(box()->hasFocus());
    key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_FALSE(find(QStringLiteral("Continue"))) << "white space is no reply";
    paste(QStringLiteral("Going well!"));
    press(QStringLiteral("Continue"));
    ASSERT_EQ(model->step(), Step::learnEmail);

    // The e-mail box takes the keyboard 0.4 s after the step comes, with the hint over it.
    EXPECT_TRUE(find(QStringLiteral("Double tap Right Super")));
    ASSERT_NE(box(), nullptr);
    EXPECT_FALSE(box()->hasFocus());
    advance(0.4);
    EXPECT_TRUE(box()->hasFocus());
    key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(model->emailBody, QStringLiteral(" "));
    EXPECT_FALSE(find(QStringLiteral("Double tap Right Super"))) << "any character takes the hint away";
    EXPECT_FALSE(find(QStringLiteral("Continue")));
    paste(QStringLiteral("Hi Theo, the deck is ready."));
    press(QStringLiteral("Continue"));
    EXPECT_EQ(model->step(), Step::learnCommand);
    EXPECT_EQ(model->emailBody, QStringLiteral(" Hi Theo, the deck is ready.")) << "the e-mail goes on to the command step";

    // Back on the message step the reply starts over; the e-mail stays in the model.
    model->go(Step::learnMessage);
    settle();
    EXPECT_TRUE(find(QStringLiteral("Click into the text field here")));
}

TEST_F(LearnScreensTest, ACommandPastedIntoTheEmailShowsItsNoteAndUndoRestoresTheBaseline)
{
    show({Step::learnCommand, Step::niceJob});
    EXPECT_EQ(model->emailBody, LearnCommand::sampleEmail()) << "a blank e-mail becomes the sample";
    EXPECT_TRUE(find(QStringLiteral("Hold Right Super and control and say “make this longer and more professional”")));
    advance(0.4);
    EXPECT_EQ(selected(), QStringLiteral("Quick update: the build is ready and invites go out Thursday at noon. Can we talk at four to see how it went?"));

    paste(QStringLiteral("A longer, more professional update."));
    commandSaved(QStringLiteral("pasted-unverified"), QStringLiteral("A longer, more professional update."),
                 QStringLiteral("make this longer and more professional"));
    advance(0.1);
    EXPECT_FALSE(find(QStringLiteral("Undo")));
    advance(0.05);
    ASSERT_TRUE(find(QStringLiteral("Undo")));
    EXPECT_TRUE(find(QStringLiteral("Made it longer and more professional")));
    EXPECT_FALSE(find(QStringLiteral("Continue"))) << "not while the note waits";

    press(QStringLiteral("Undo"));
    EXPECT_EQ(model->emailBody, LearnCommand::sampleEmail());
    EXPECT_TRUE(find(QStringLiteral("Continue"))) << "a change was made once";
    advance(0.2);
    EXPECT_TRUE(selected().startsWith(QStringLiteral("Quick update")));

    // Kept by itself 8 s after the card came: the change becomes the baseline.
    paste(QStringLiteral("Shorter."));
    commandSaved(QStringLiteral("pasted"), QStringLiteral("Shorter."), QStringLiteral("  shorter "));
    advance(0.15);
    ASSERT_TRUE(find(QStringLiteral("Done: “shorter”")));
    advance(7.9);
    EXPECT_TRUE(find(QStringLiteral("Undo")));
    EXPECT_FALSE(find(QStringLiteral("Continue")));
    advance(0.15);
    // The card fades out as it goes: the note gone shows as the way on and the hint back.
    EXPECT_TRUE(find(QStringLiteral("Continue")));
    EXPECT_TRUE(find(QStringLiteral("Hold Right Super and control and say “make this longer and more professional”")));
    EXPECT_TRUE(model->emailBody.contains(QStringLiteral("Shorter.")));
}

TEST_F(LearnScreensTest, OnlyAPastedCommandThatChangedThisBoxCounts)
{
    show({Step::learnCommand, Step::niceJob});
    advance(0.4);
    struct Case {
        const char* name;
        QString mode;
        QString result;
    };
    const Case ignored[] = {
        {"not pasted", QStringLiteral("copied"), QStringLiteral("x")},
        {"empty result", QStringLiteral("pasted"), QString()},
    };
    for (const Case& c : ignored) {
        paste(QStringLiteral("changed text"));
        commandSaved(c.mode, c.result, QStringLiteral("shorter"));
        advance(0.2);
        EXPECT_FALSE(find(QStringLiteral("Undo"))) << c.name;
    }
    // Typed text and a command saved in another application leave the step as it was.
    show({Step::learnCommand, Step::niceJob});
    advance(0.4);
    key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_NE(model->emailBody, LearnCommand::sampleEmail());
    commandSaved(QStringLiteral("pasted"), QStringLiteral("elsewhere"), QStringLiteral("shorter"));
    advance(0.2);
    EXPECT_FALSE(find(QStringLiteral("Undo")));
    EXPECT_FALSE(find(QStringLiteral("Continue")));
}

// Delayed steps act on nothing once their screen has gone.
TEST_F(LearnScreensTest, DelayedStepsDoNothingAfterTheirScreenWent)
{
    show({Step::learnCommand, Step::niceJob});
    paste(QStringLiteral("changed"));
    commandSaved(QStringLiteral("pasted"), QStringLiteral("changed"), QStringLiteral("shorter"));
    const QString body = model->emailBody;
    shown = false;
    settle();
    advance(10);
    EXPECT_EQ(model->emailBody, body);
    EXPECT_EQ(model->step(), Step::learnCommand);

    // The e-mail box's focus, due 0.4 s after its screen came, finds no box.
    shown = true;
    show({Step::learnEmail});
    shown = false;
    settle();
    advance(1);

    // The copy button's reset, and a link that arrives after the invite step went.
    shown = true;
    show({Step::invite});
    press(QStringLiteral("Copy the invite link"));
    shown = false;
    settle();
    referral.resume(std::optional<QString>(QStringLiteral("tovik.app/invite?c=ABCD2345")));
    advance(2);
    shown = true;
    settle();
    EXPECT_TRUE(find(QStringLiteral("tovik.app/invite?c=ABCD2345"))) << "a new visit asks again";
    EXPECT_EQ(find(QStringLiteral("Copy the invite link"))->value, QStringLiteral("Copy"));
}

TEST_F(LearnScreensTest, InviteShowsTheLinkAndSaysCopiedOnlyWhenTheClipboardTookIt)
{
    account.setPreviewing(true);
    show({Step::invite});
    const QString fallback = InviteStep::fallback();
    EXPECT_TRUE(find(fallback)) << "the public invite page until the link is known";
    press(QStringLiteral("Copy the invite link"));
    EXPECT_EQ(clipboard->plainText(), QStringLiteral("https://") + fallback);
    EXPECT_EQ(find(QStringLiteral("Copy the invite link"))->value, QStringLiteral("Copied"));

    referral.resume(std::optional<QString>(QStringLiteral("tovik.app/invite?c=ABCD2345")));
    settle();
    EXPECT_TRUE(find(QStringLiteral("tovik.app/invite?c=ABCD2345")));
    advance(1.0);
    press(QStringLiteral("Copy the invite link"));
    EXPECT_EQ(clipboard->plainText(), QStringLiteral("https://tovik.app/invite?c=ABCD2345"));
    advance(0.6); // 1.6 s after the first press
    EXPECT_EQ(find(QStringLiteral("Copy the invite link"))->value, QStringLiteral("Copy"));

    // A write that did not take (another program took the clipboard back at once).
    clipboard->setOnChange([this] { clipboard->setItemsSilently({}); });
    press(QStringLiteral("Copy the invite link"));
    EXPECT_EQ(find(QStringLiteral("Copy the invite link"))->value, QStringLiteral("Not copied"));
    advance(1.6);
    EXPECT_EQ(find(QStringLiteral("Copy the invite link"))->value, QStringLiteral("Copy"));

    press(QStringLiteral("Finish"));
    EXPECT_EQ(finished, 1);
}

TEST_F(LearnScreensTest, NiceJobMovesBackAndOn)
{
    model.reset();
    show({Step::learnCommand, Step::niceJob, Step::invite});
    model->go(Step::niceJob);
    settle();
    EXPECT_TRUE(find(QStringLiteral("Nice job!")));
    press(QStringLiteral("Back"));
    EXPECT_EQ(model->step(), Step::learnCommand);
    model->go(Step::niceJob);
    settle();
    press(QStringLiteral("Continue"));
    EXPECT_EQ(finished, 1) << "no session: the invite step is passed over and onboarding ends";
}

} // namespace
} // namespace tovik::test
