#include "app/onboarding/gnome_shortcut.h"
#include "app/onboarding/key_test.h"
#include "app/onboarding/mic_watch.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_view.h"
#include "app/onboarding/permissions_model.h"
#include "app/practice/learn_screens.h"
#include "core/account/account.h"
#include "core/brand/brand.h"
#include "core/concurrency/virtual_clock.h"
#include "core/product_data/product_data_mode.h"
#include "core/settings/tovik_settings.h"
#include "core/text/linux_reading.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"

#include "support/test_support.h"
#include "app/fake_on_device_models.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using Step = OnboardingStep;

// The onboarding window's content over a model, clicked through its accessibility tree.
class OnboardingViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::isolateUserFolders();
        for (const QString& key : {QStringLiteral("historyDays"), QStringLiteral("localLanguage"), QStringLiteral("productDataMode"),
                                   QStringLiteral("onboardingHeardFrom")})
            TovikSettings::defaults().remove(key);
    }

    void show(QList<Step> steps, QSize size = {1440, 900})
    {
        model = std::make_unique<OnboardingModel>(std::move(steps), account, permissions, true,
                                                  [](const QString&, const QString&, const std::optional<QString>&) {});
        model->openURL = [this](const QUrl& url) {
            opened.append(url);
            return mailWorks;
        };
        model->onDeviceModels = &models;
        host = std::make_unique<ui::ViewHost>([this] { return OnboardingView(*model); });
        host->watch(model.get(), &OnboardingModel::changed);
        host->resize(size);
        host->renderNow();
    }

    // Turns the wheel over a point far enough to reach the end of what scrolls there.
    void wheelToEnd(QPointF at)
    {
        QWheelEvent wheel(at, at, QPoint(0, -4000), QPoint(0, -4000 * 8 / 20), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(host.get(), &wheel);
        host->renderNow();
    }

    const ui::AccessibilityNode* find(const QString& label)
    {
        host->renderNow();
        return ui::findAccessible(host->accessibilityTree(), label);
    }

    void click(const QString& label)
    {
        const ui::AccessibilityNode* node = find(label);
        ASSERT_TRUE(node) << label.toStdString();
        const QPointF p = node->frame.center();
        host->pointerMove(p);
        host->pointerPress(p);
        host->pointerRelease(p);
        host->renderNow();
    }

    // The element holding the keyboard focus, as a screen reader finds it; null when none does.
    const ui::AccessibilityNode* focusedNode()
    {
        host->renderNow();
        const auto path = ui::accessiblePath(host->accessibilityTree(), [](const ui::AccessibilityNode& n) { return n.focused; });
        if (!path)
            return nullptr;
        const ui::AccessibilityNode* n = &host->accessibilityTree();
        for (int i : *path)
            n = &n->children[size_t(i)];
        return n;
    }
    QString focusedLabel()
    {
        const ui::AccessibilityNode* n = focusedNode();
        return n ? n->label : QStringLiteral("(nothing)");
    }
    // A key as the window takes it, then the frames it causes (a step's fade, the focus placed).
    void press(int key)
    {
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            host->moveFocus(key == Qt::Key_Tab);
        else
            host->key(key, Qt::NoModifier);
        settle();
    }
    // Right Super pressed in a window of this program: whether the key test took it (it is let
    // go again either way).
    bool windowKeyCounts()
    {
        QWidget window;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Super_R, Qt::NoModifier, 0, 0xffec, 0);
        QCoreApplication::sendEvent(&window, &press);
        const bool counted = model->keyTest().down();
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Super_R, Qt::NoModifier, 0, 0xffec, 0);
        QCoreApplication::sendEvent(&window, &release);
        return counted;
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            host->renderNow();
        }
    }

    test::FakeOnDeviceModels models; // outlives the window
    Account account;
    PermissionsModel permissions{{[] { return Permissions::Status::granted; }, [] { return true; }, [] { return true; }}};
    std::unique_ptr<OnboardingModel> model;
    std::unique_ptr<ui::ViewHost> host;
    QList<QUrl> opened;
    bool mailWorks = true;
};

TEST_F(OnboardingViewTest, DroppingAnExistingHistoryAsksFirst)
{
    TovikSettings::historyDays.write(30);
    show({Step::heard, Step::data, Step::micDevice});
    model->go(Step::data);
    DictationRecord old(QDateTime::currentDateTimeUtc().addDays(-3), 2, true);
    old.id = 7;
    model->controller = OnboardingController{.recent = [old](int) { return QList<DictationRecord>{old}; }};
    click(QStringLiteral("Don\u2019t keep history"));
    click(QStringLiteral("Anonymized"));
    click(QStringLiteral("Continue"));
    EXPECT_EQ(TovikSettings::historyDays(), 30) << "nothing deleted before the answer";
    EXPECT_EQ(model->step(), Step::data);
    ASSERT_TRUE(find(QStringLiteral("Delete history")));
    click(QStringLiteral("Keep history"));
    EXPECT_EQ(TovikSettings::historyDays(), 30);
    click(QStringLiteral("Continue"));
    click(QStringLiteral("Delete history"));
    EXPECT_EQ(TovikSettings::historyDays(), -1);
    EXPECT_EQ(model->step(), Step::micDevice);
    EXPECT_EQ(TovikSettings::productDataMode(), ProductDataMode::anonymized) << "the sharing card shown chosen is the one stored";
}

bool chosen(const ui::AccessibilityNode* node)
{
    return node && ui::hasTrait(node->traits, ui::Trait::Selected);
}

TEST_F(OnboardingViewTest, SharingIsNeverChosenForTheUser)
{
    const QStringList cards{QStringLiteral("Help make Tovik better"), QStringLiteral("Anonymized"), QStringLiteral("Share nothing")};
    show({Step::data, Step::micDevice});
    for (const QString& card : cards)
        EXPECT_FALSE(chosen(find(card))) << card.toStdString() << " chosen on a first run";
    click(QStringLiteral("Continue"));
    EXPECT_EQ(model->step(), Step::data) << "Continue waits for a sharing choice";
    EXPECT_FALSE(TovikSettings::defaults().contains(QStringLiteral("productDataMode")));
    click(QStringLiteral("Share nothing"));
    EXPECT_TRUE(chosen(find(QStringLiteral("Share nothing"))));
    click(QStringLiteral("Continue"));
    EXPECT_EQ(model->step(), Step::micDevice);
    EXPECT_EQ(TovikSettings::productDataMode(), ProductDataMode::off);

    // A mode chosen before shows as chosen, and Continue keeps it.
    show({Step::data, Step::micDevice});
    for (const QString& card : cards)
        EXPECT_EQ(chosen(find(card)), card == QStringLiteral("Share nothing")) << card.toStdString();
    click(QStringLiteral("Continue"));
    EXPECT_EQ(model->step(), Step::micDevice);
}

TEST_F(OnboardingViewTest, HeardChipsInTheirOrderStoreTheirLabels)
{
    show({Step::heard, Step::data});
    const QStringList order{u"TikTok"_qs, u"Podcast"_qs, u"YouTube"_qs, u"X"_qs, u"Instagram"_qs, u"LinkedIn"_qs,
                            u"AI chat"_qs, u"A friend"_qs, u"Search"_qs, u"Newsletter"_qs, u"Other"_qs};
    EXPECT_FALSE(find(u"Reddit"_qs));
    QPointF last(-1, -1);
    for (const QString& label : order) {
        const ui::AccessibilityNode* chip = find(label);
        ASSERT_TRUE(chip) << label.toStdString();
        const QPointF at = chip->frame.topLeft();
        EXPECT_TRUE(at.y() > last.y() + 1 || (std::abs(at.y() - last.y()) <= 1 && at.x() > last.x())) << label.toStdString() << " out of order";
        last = at;
    }
    click(u"Podcast"_qs);
    click(u"Continue"_qs);
    EXPECT_EQ(TovikSettings::defaults().string(u"onboardingHeardFrom"_qs), u"Podcast"_qs);
}

// A render's sample name greets the user through the model's scenario, and goes with that model.
TEST_F(OnboardingViewTest, TheScenariosFirstNameGreetsOnlyOnItsModel)
{
    show({Step::heard, Step::data});
    model->setScenario({.firstName = u"Tamsel"_qs});
    EXPECT_TRUE(find(u"Welcome, Tamsel!"_qs));
    host.reset();
    show({Step::heard, Step::data});
    EXPECT_FALSE(find(u"Welcome, Tamsel!"_qs));
}

// A row of choices is one Tab stop whose arrows move between its chips or cards; Space
// chooses, the focus stays on the choice, and Tab back into the row lands on it.
TEST_F(OnboardingViewTest, ChoiceRowsMoveWithArrowsAndKeepTheFocus)
{
    const auto focused = [this]() -> QString {
        host->renderNow();
        const auto path = ui::accessiblePath(host->accessibilityTree(), [](const ui::AccessibilityNode& n) { return n.focused; });
        if (!path)
            return {};
        const ui::AccessibilityNode* n = &host->accessibilityTree();
        for (int i : *path)
            n = &n->children[size_t(i)];
        return n->label;
    };
    const auto press = [this](int key, Qt::KeyboardModifiers modifiers = {}) {
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            host->moveFocus(key == Qt::Key_Tab);
        else
            host->key(key, modifiers);
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            host->renderNow();
        }
    };
    const auto tabTo = [&](const QString& label) {
        for (int tabs = 0; tabs < 20 && focused() != label; ++tabs)
            press(Qt::Key_Tab);
        return focused() == label;
    };

    show({Step::heard, Step::data});
    ASSERT_TRUE(tabTo(u"TikTok"_qs));
    press(Qt::Key_Tab);
    EXPECT_NE(focused(), u"Podcast"_qs) << "Tab leaves the row: the chips are one stop";
    for (int back = 0; back < 20 && focused() != u"TikTok"_qs; ++back)
        press(Qt::Key_Backtab);
    ASSERT_EQ(focused(), u"TikTok"_qs);
    press(Qt::Key_Left);
    EXPECT_EQ(focused(), u"TikTok"_qs) << "the first chip has nothing before it";
    // Across the row's lines, in reading order.
    const struct {
        int key;
        const char* lands;
    } moves[] = {{Qt::Key_Right, "Podcast"}, {Qt::Key_Right, "YouTube"}, {Qt::Key_Right, "X"},
                 {Qt::Key_Left, "YouTube"},  {Qt::Key_End, "Other"},      {Qt::Key_Home, "TikTok"}};
    for (const auto& move : moves) {
        press(move.key);
        EXPECT_EQ(focused(), QString::fromUtf8(move.lands));
    }
    EXPECT_FALSE(model->heardFrom) << "moving chooses nothing";
    press(Qt::Key_End);
    press(Qt::Key_Left);
    press(Qt::Key_Space);
    EXPECT_EQ(model->heardFrom, u"Newsletter"_qs);
    EXPECT_EQ(focused(), u"Newsletter"_qs);
    EXPECT_TRUE(chosen(find(u"Newsletter"_qs)));
    press(Qt::Key_Backtab);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), u"Newsletter"_qs) << "Tab into the row lands on the chosen chip";

    // The sharing cards: Down and Up move, Space chooses.
    show({Step::data, Step::permissions});
    ASSERT_TRUE(tabTo(u"Help make Tovik better"_qs));
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), u"Anonymized"_qs);
    press(Qt::Key_Space);
    EXPECT_EQ(focused(), u"Anonymized"_qs);
    EXPECT_TRUE(chosen(find(u"Anonymized"_qs)));
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), u"Share nothing"_qs);
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), u"Share nothing"_qs) << "the last card has nothing after it";
}

// Laptop screens (1280 x 800 and 1366 x 768, less a title bar) are shorter than the screens are
// drawn for: what a step shows must still be reachable, at the top of its column or with the wheel
// turned to its end, inside the window and never under the pinned forward button.
TEST_F(OnboardingViewTest, OnALaptopScreenEveryStepShowsAllItHolds)
{
    struct Seen {
        std::vector<ui::AccessibilityNode> shown; // all that is labelled
        std::optional<QRectF> forward; // the pinned button's face
    };
    const auto look = [this] {
        host->renderNow();
        Seen seen;
        std::function<void(const ui::AccessibilityNode&)> walk = [&](const ui::AccessibilityNode& n) {
            const bool forward = n.label == u"Continue"_qs || n.label == u"Finish"_qs;
            if (forward && n.role == u"button"_qs && (!seen.forward || n.frame.bottom() > seen.forward->bottom()))
                seen.forward = n.frame;
            if (!n.label.isEmpty() && !n.frame.isEmpty() && !forward && n.label != u"Help"_qs)
                seen.shown.push_back(n);
            for (const ui::AccessibilityNode& c : n.children)
                walk(c);
        };
        walk(host->accessibilityTree());
        return seen;
    };
    // The labels of what lies outside the window or under the forward button.
    const auto hidden = [](const Seen& seen, const QSize& window) {
        QStringList out;
        for (const ui::AccessibilityNode& n : seen.shown) {
            const QRectF f = n.frame;
            const bool outside = f.bottom() > window.height() + 0.5;
            const QRectF* b = seen.forward ? &*seen.forward : nullptr;
            // What holds the button (the window, its pane) is not covered by it.
            const bool covered = b && !f.contains(*b) && f.left() < b->right() && f.right() > b->left() && f.bottom() > b->top() + 0.5 &&
                                 f.top() < b->bottom();
            if (outside || covered)
                out.append(n.label);
        }
        return out;
    };
    const Step steps[] = {Step::heard,       Step::data,      Step::permissions, Step::thanks,       Step::micDevice,
                          Step::micTest,     Step::languages, Step::shortcut,    Step::learnMessage, Step::learnEmail,
                          Step::learnCommand, Step::niceJob,  Step::invite};
    for (const QSize window : {QSize(1280, 770), QSize(1366, 738)}) {
        for (Step step : steps) {
            show({step, Step::invite}, window);
            const QStringList atTop = hidden(look(), window);
            wheelToEnd(QPointF(300, 400));
            const QStringList atEnd = hidden(look(), window);
            QStringList never;
            for (const QString& label : atTop)
                if (atEnd.contains(label))
                    never.append(label);
            EXPECT_TRUE(never.isEmpty()) << window.height() << " " << OnboardingSteps::rawValue(step).toStdString() << ": "
                                         << never.join(u" | "_qs).toStdString();
        }
    }

    // The last sharing card, reached by keys, is brought into sight above Continue.
    show({Step::data, Step::permissions}, QSize(1366, 738));
    for (int tabs = 0; tabs < 20 && !find(u"Help make Tovik better"_qs)->focused; ++tabs)
        host->moveFocus(true);
    for (int i = 0; i < 2; ++i) {
        host->key(Qt::Key_Down, Qt::NoModifier);
        for (int frame = 0; frame < 3; ++frame)
            host->renderNow();
    }
    const Seen seen = look();
    const ui::AccessibilityNode* last = ui::findAccessible(host->accessibilityTree(), u"Share nothing"_qs);
    ASSERT_TRUE(last && seen.forward);
    EXPECT_TRUE(last->focused);
    EXPECT_LE(last->frame.bottom(), seen.forward->top()) << "the focused card is scrolled clear of Continue";
    EXPECT_GE(last->frame.top(), 56) << "and not under the step bar";
}

// A step that appears puts the focus on the first control of its own content (its forward
// button when it has none), whether it came by Continue, Skip, Back or a click, and says its
// title; a keyboard user sees the ring there, a pointer user's first Tab shows it.
TEST_F(OnboardingViewTest, AStepThatAppearsHoldsTheFocusAndSaysItsTitle)
{
    QStringList said;
    const auto listen = [&] {
        said.clear();
        QObject::connect(host.get(), &ui::ViewHost::announced, host.get(), [&said](const QString& text) { said << text; });
    };
    show({Step::heard, Step::data, Step::permissions, Step::thanks});
    listen();
    settle();
    EXPECT_EQ(focusedLabel(), u"TikTok"_qs) << "the first step's chips hold the focus as the window opens";
    EXPECT_FALSE(host->focusVisible());
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedLabel(), u"TikTok"_qs) << "the first Tab shows the focus where it is, not past it";
    EXPECT_TRUE(host->focusVisible());
    press(Qt::Key_Space);
    for (int tabs = 0; tabs < 10 && focusedLabel() != u"Continue"_qs; ++tabs)
        press(Qt::Key_Tab);
    press(Qt::Key_Space);
    ASSERT_EQ(model->step(), Step::data);
    EXPECT_EQ(focusedLabel(), LinuxReading::of(u"Keep my history on this Mac"_qs)) << "Continue by keys";
    EXPECT_TRUE(host->focusVisible()) << "a keyboard user sees where the focus went";
    EXPECT_TRUE(said.contains(u"You control your data"_qs)) << said.join(u" | "_qs).toStdString();

    click(u"Back"_qs);
    settle();
    ASSERT_EQ(model->step(), Step::heard);
    EXPECT_EQ(focusedLabel(), u"TikTok"_qs) << "Back by a click: the chosen chip";
    EXPECT_FALSE(host->focusVisible()) << "no ring after a click";
    EXPECT_EQ(said.filter(u"Welcome"_qs).size(), 1) << said.join(u" | "_qs).toStdString();

    // Everything granted: the screen's rows hold no control, so its Continue takes the focus.
    model->go(Step::permissions);
    settle();
    EXPECT_EQ(focusedLabel(), u"Continue"_qs);
    EXPECT_TRUE(said.contains(u"Give Tovik permissions on your computer"_qs)) << said.join(u" | "_qs).toStdString();

    // Skip on a lesson, by keys: the next lesson's one control.
    show({Step::heard, Step::learnMessage, Step::learnEmail, Step::learnCommand});
    listen();
    model->go(Step::learnMessage);
    settle();
    EXPECT_EQ(focusedLabel(), u"Continue"_qs);
    for (int tabs = 0; tabs < 10 && focusedLabel() != u"Skip"_qs; ++tabs)
        press(Qt::Key_Tab);
    press(Qt::Key_Space);
    ASSERT_EQ(model->step(), Step::learnEmail);
    EXPECT_EQ(focusedLabel(), u"Continue"_qs);
    EXPECT_TRUE(host->focusVisible());
    EXPECT_TRUE(said.contains(u"Write an email hands free"_qs)) << said.join(u" | "_qs).toStdString();

    // Once placed, the focus stays where the user takes it while the step is shown.
    press(Qt::Key_Tab);
    const QString moved = focusedLabel();
    EXPECT_NE(moved, u"Continue"_qs);
    model->setToast(std::nullopt);
    Q_EMIT model->changed();
    settle();
    EXPECT_EQ(focusedLabel(), moved);
}

// Tab goes through a screen as it reads: down its column (in a row, left to right), the left
// pane before the right one.
TEST_F(OnboardingViewTest, TabFollowsTheScreenFromTopToBottom)
{
    // Where a two-pane screen's right pane begins; none for a screen of one column.
    const struct {
        Step step;
        std::optional<double> paneEdge;
    } screens[] = {
        {Step::signIn, 640},       {Step::heard, 620},        {Step::data, 620},         {Step::permissions, 620},
        {Step::thanks, 620},       {Step::micDevice, {}},     {Step::micTest, {}},       {Step::languages, {}},
        {Step::shortcut, {}},      {Step::learnMessage, {}},  {Step::learnEmail, {}},    {Step::learnCommand, {}},
        {Step::niceJob, {}},       {Step::invite, 620},
    };
    for (const auto& screen : screens) {
        const QString name = OnboardingSteps::rawValue(screen.step);
        show({Step::signIn, screen.step, Step::invite});
        model->practiceScreen = learnScreens({.commandAvailable = [] { return true; }, .referralLink = {}});
        model->emailBody = u"Dear Ann, see you at ten."_qs; // the lesson done: its Continue shows
        model->go(screen.step);
        settle();
        // One round of Tab from the first stop.
        std::vector<ui::AccessibilityNode> stops;
        host->moveFocus(true);
        for (int tabs = 0; tabs < 40; ++tabs) {
            host->renderNow();
            const ui::AccessibilityNode* n = focusedNode();
            if (!n || (!stops.empty() && n->focusId == stops.front().focusId))
                break;
            stops.push_back(*n);
            press(Qt::Key_Tab);
        }
        if (stops.size() < 2)
            continue; // (the device screen on a machine with no microphone: Back alone)
        // Rotated to start at the first in reading order: the round has no beginning of its own.
        const auto pane = [&](const ui::AccessibilityNode& n) { return screen.paneEdge && n.frame.left() >= *screen.paneEdge ? 1 : 0; };
        const auto before = [&](const ui::AccessibilityNode& a, const ui::AccessibilityNode& b) {
            if (pane(a) != pane(b))
                return pane(a) < pane(b);
            if (std::abs(a.frame.center().y() - b.frame.center().y()) > 4)
                return a.frame.center().y() < b.frame.center().y();
            return a.frame.left() < b.frame.left();
        };
        std::rotate(stops.begin(), std::min_element(stops.begin(), stops.end(), before), stops.end());
        QStringList order;
        for (const ui::AccessibilityNode& n : stops)
            order << n.label;
        for (size_t i = 1; i < stops.size(); ++i)
            EXPECT_TRUE(before(stops[i - 1], stops[i]))
                << name.toStdString() << ": \"" << stops[i].label.toStdString() << "\" stands before \"" << stops[i - 1].label.toStdString()
                << "\" on the screen; Tab goes " << order.join(u" > "_qs).toStdString();
    }
}

TEST_F(OnboardingViewTest, LanguagesContinueStoresTheChipShownChosen)
{
    show({Step::languages, Step::shortcut});
    EXPECT_FALSE(TovikSettings::localLanguage());
    click(QStringLiteral("Continue"));
    ASSERT_TRUE(TovikSettings::localLanguage());
    EXPECT_FALSE(TovikSettings::localLanguage()->isEmpty());
    EXPECT_EQ(model->step(), Step::shortcut);
}

// The languages step offers the model with its size; a download started from the keyboard
// shows its progress, a click cancels it, and the step goes on without it.
TEST_F(OnboardingViewTest, TheLanguagesStepDownloadsTheModelAndCancelsIt)
{
    show({Step::languages, Step::shortcut});
    for (int tabs = 0; tabs < 12 && focusedLabel() != u"Download"_qs; ++tabs)
        press(Qt::Key_Tab);
    ASSERT_EQ(focusedLabel(), u"Download"_qs);
    press(Qt::Key_Space);
    EXPECT_EQ(models.asked, QStringList{u"start"_qs});
    models.arrive(146'000'000);
    settle();
    const ui::AccessibilityNode* bar = find(u"Download progress"_qs);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->value, u"50 percent"_qs);
    click(u"Cancel"_qs);
    EXPECT_EQ(models.asked.last(), u"cancel"_qs);
    EXPECT_FALSE(find(u"Download progress"_qs));
    EXPECT_TRUE(find(u"Resume"_qs));
    click(u"Continue"_qs);
    EXPECT_EQ(model->step(), Step::shortcut);
}

TEST_F(OnboardingViewTest, HelpOpensAMailOrShowsTheAddress)
{
    show({Step::heard});
    click(QStringLiteral("Help"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened[0].path(), Brand::contactEmail());
    EXPECT_FALSE(find(Brand::contactEmail()));
    mailWorks = false;
    click(QStringLiteral("Help"));
    EXPECT_TRUE(find(Brand::contactEmail())) << "nothing opened the mail: the address is shown to copy";
}

TEST_F(OnboardingViewTest, TheStepBarNamesThePhaseAndEscapeClosesOnlyTheSheet)
{
    show({Step::micDevice, Step::shortcut});
    EXPECT_TRUE(find(QStringLiteral("Step: Set up")));
    model->go(Step::shortcut);
    click(QStringLiteral("Edit shortcut"));
    EXPECT_TRUE(model->shortcutSheet);
    ASSERT_TRUE(find(QStringLiteral("Change the dictation key")));
    host->key(Qt::Key_Escape, Qt::NoModifier);
    host->renderNow();
    EXPECT_FALSE(model->shortcutSheet);
    host->key(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(model->step(), Step::shortcut) << "Escape without a sheet changes nothing";
}

// On GNOME without a key of its own, the shortcut step offers the desktop's toggle shortcut,
// says what came of the user's yes, and takes only a press the desktop hands over: the
// trigger held in this window reaches no other application, so it proves nothing.
TEST_F(OnboardingViewTest, OnGnomeTheShortcutStepMakesTheToggleShortcutAndTestsIt)
{
    int asked = 0;
    QList<GnomeShortcut::Outcome> outcomes{{false, QStringLiteral("Tovik could not make the shortcut (no gsettings).")},
                                           {true, QStringLiteral("Done: Super+Alt+D starts and stops a dictation.")}};
    GnomeShortcut::offer() = [&] { return outcomes.at(asked++); };
    permissions.wayland = platform::BackendChoice{.wayland = true, .keys = platform::BackendNames::triggerCommand,
                                                  .desktop = QStringLiteral("GNOME")};
    std::function<void(const KeyMonitor::KeyEvent&)> observer;
    // The window, its key test and the offer go before what they hold of this case.
    const auto gone = qScopeGuard([this] {
        host.reset();
        model.reset();
        GnomeShortcut::offer() = {};
    });
    show({Step::micDevice, Step::shortcut, Step::learnMessage});
    model->controller = OnboardingController{.watchKeys = [&](auto o) { observer = std::move(o); }};
    model->go(Step::shortcut);
    settle();
    EXPECT_FALSE(find(QStringLiteral("Edit shortcut"))) << "no key to choose where GNOME runs the shortcut";
    ASSERT_TRUE(find(QStringLiteral("Make it for me")));
    EXPECT_EQ(asked, 0) << "made without the user's yes";

    const auto shows = [this](const QString& text) {
        host->renderNow();
        return ui::accessiblePath(host->accessibilityTree(), [&](const ui::AccessibilityNode& n) { return n.label.contains(text); })
            .has_value();
    };
    click(QStringLiteral("Make it for me"));
    EXPECT_TRUE(shows(QStringLiteral("could not make the shortcut (no gsettings)")));
    click(QStringLiteral("Make it for me"));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(shows(QStringLiteral("Done: Super+Alt+D")));
    EXPECT_FALSE(find(QStringLiteral("Make it for me"))) << "offered again once made";

    ASSERT_TRUE(observer) << "the test follows what the desktop hands over";
    const ui::AccessibilityNode* yes = find(QStringLiteral("Yes"));
    ASSERT_TRUE(yes);
    EXPECT_FALSE(yes->enabled);
    EXPECT_FALSE(windowKeyCounts()) << "the window's own key counted";

    VirtualClock clock;
    ScopedClock scoped(clock);
    observer(KeyMonitor::KeyEvent::of(KeyMonitor::KeyEvent::Kind::triggerDown));
    EXPECT_TRUE(find(QStringLiteral("Shortcut pressed")));
    clock.advance(1.5);
    observer(KeyMonitor::KeyEvent::of(KeyMonitor::KeyEvent::Kind::triggerUp));
    settle();
    yes = find(QStringLiteral("Yes"));
    ASSERT_TRUE(yes);
    EXPECT_TRUE(yes->enabled) << "pressed once to start and once to stop";
}

// Where a desktop binding running `tovik --trigger` is the only road (a wlroots desktop other
// than sway), the key step says how to bind it, and the key held in this window does not count.
TEST_F(OnboardingViewTest, WhereOnlyTheDesktopsBindingHandsTheKeyOverTheStepSaysHowToBindIt)
{
    permissions.wayland = platform::BackendChoice{.wayland = true, .keys = platform::BackendNames::triggerCommand,
                                                  .desktop = QStringLiteral("Hyprland")};
    show({Step::micDevice, Step::shortcut});
    model->go(Step::shortcut);
    settle();
    EXPECT_TRUE(ui::accessiblePath(host->accessibilityTree(), [](const ui::AccessibilityNode& n) {
                    return n.label.contains(QStringLiteral("bindr = , Super_R, exec, tovik --trigger up"));
                }).has_value());
    EXPECT_FALSE(windowKeyCounts()) << "the window's own key counted";
}

TEST(MicWatchTest, AMicrophonePluggedInWhileShownAppears)
{
    QList<AudioInputDevice> plugged{{.id = 1, .uid = u"alsa_input.pci-0000"_qs, .name = u"Built-in Audio"_qs, .isBuiltIn = true}};
    MicWatch watch([&plugged] { return plugged; }, 0.5f);
    int changes = 0;
    QObject::connect(&watch, &MicWatch::changed, [&changes] { ++changes; });
    watch.start(std::nullopt, true);
    plugged.append({.id = 2, .uid = u"usbmic"_qs, .name = u"USB-Desk-Mic"_qs});
    const auto listed = [&watch] {
        return std::any_of(watch.devices().begin(), watch.devices().end(), [](const AudioInputDevice& d) { return d.name == u"USB-Desk-Mic"_qs; });
    };
    EXPECT_TRUE(test::waitUntil(listed, std::chrono::milliseconds(MicWatch::kPollInterval * 4))) << "shown without leaving the screen";
    EXPECT_GE(changes, 2);
    watch.stop();
    plugged.removeLast();
    test::waitUntil([] { return false; }, std::chrono::milliseconds(MicWatch::kPollInterval * 2));
    EXPECT_TRUE(listed()) << "a stopped watch reads nothing";
}

} // namespace
} // namespace tovik
