// The answer card on a virtual clock over fake screens: where it opens, follow-ups, the
// drag remembered per screen, going home, the fade, and what the card shows.
#include "app/notices/answer_panel.h"
#include "core/settings/tovik_settings.h"
#include "surfaces_fixture.h"
#include "ui/access/accessibility.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace tovik {
namespace {

struct AnswerFixture : test::SurfacesFixture {
    std::unique_ptr<AnswerPanelController> answers;
    AnswerFixture()
    {
        TovikSettings::defaults().removePersistentDomain();
        screens.list = {{QRect(0, 0, 1600, 1000), QRect(0, 40, 1600, 900), QStringLiteral("screen-0")}};
        screens.pointerAt = QPoint(800, 500);
        answers = std::make_unique<AnswerPanelController>(&screens);
    }
    ~AnswerFixture() { TovikSettings::defaults().removePersistentDomain(); }
    QRect card() const { return answers->panel().geometry().adjusted(24, 24, -24, -24); }
    void ask(const QString& q, bool followUp = false, bool canInsert = false)
    {
        answers->show(q, QStringLiteral("The answer to ") + q, QStringLiteral("Read from: Mail, your draft"), canInsert, followUp);
    }
    bool has(const QString& label)
    {
        answers->panel().host().renderNow();
        return ui::findAccessible(answers->panel().host().accessibilityTree(), label) != nullptr;
    }
};

TEST(AnswerCard, OpensAtTheRightSlidingInThenStays)
{
    AnswerFixture f;
    f.ask(QStringLiteral("what is it"));
    EXPECT_TRUE(f.answers->isShowing());
    EXPECT_TRUE(f.answers->animating());
    f.advance(0.02);
    EXPECT_GT(f.card().right() + 1, 1600 - 28); // still sliding in from the right
    f.advance(0.5);
    EXPECT_FALSE(f.answers->animating());
    EXPECT_EQ(f.card().right() + 1, 1600 - 28);
    EXPECT_EQ(f.card().top(), 40 + 28);
    EXPECT_EQ(f.card().width(), 420);
    EXPECT_DOUBLE_EQ(f.answers->panel().windowOpacity(), 1.0);
    EXPECT_FALSE(f.answers->panel().clickThrough());
    // 900 - 28 - 28 - 250 for one exchange.
    EXPECT_DOUBLE_EQ(f.answers->model().maxBodyHeight, 594);
    EXPECT_TRUE(f.has(QStringLiteral("Drag to move")));
}

TEST(AnswerCard, AbovePillStandsCentredAndCannotMove)
{
    AnswerFixture f;
    TovikSettings::setAnswerSpot(AnswerSpot::abovePill);
    f.ask(QStringLiteral("what is it"));
    f.advance(0.5);
    EXPECT_EQ(f.answers->panel().geometry().bottom() + 1, 940 - 26);
    EXPECT_NEAR(f.answers->panel().geometry().center().x(), 800, 1);
    EXPECT_FALSE(f.answers->model().movable);
    const QRect before = f.answers->panel().geometry();
    f.answers->model().onDrag(AnswerModel::DragPhase::changed);
    f.screens.pointerAt += QPoint(-100, 40);
    f.answers->model().onDrag(AnswerModel::DragPhase::changed);
    f.answers->model().onDrag(AnswerModel::DragPhase::ended);
    f.answers->model().onHome();
    f.advance(0.5);
    EXPECT_EQ(f.answers->panel().geometry(), before);
    EXPECT_FALSE(f.has(QStringLiteral("Drag to move")));
}

TEST(AnswerCard, FollowUpsJoinTheConversationOthersReplaceIt)
{
    AnswerFixture f;
    f.ask(QStringLiteral("q1"));
    f.answers->model().copied = true;
    for (int i = 2; i <= 6; ++i)
        f.ask(QStringLiteral("q%1").arg(i), true);
    EXPECT_EQ(f.answers->model().exchanges.size(), 6);
    EXPECT_FALSE(f.answers->model().copied);
    const auto conversation = f.answers->conversation();
    ASSERT_EQ(conversation.size(), 6);
    EXPECT_EQ(conversation.first().question, QStringLiteral("q1"));
    EXPECT_EQ(conversation.last().answer, QStringLiteral("The answer to q6"));
    f.advance(0.5);
    EXPECT_DOUBLE_EQ(f.answers->model().maxBodyHeight, 900 - 28 - 28 - 250 - 28 * 4);
    f.ask(QStringLiteral("fresh"), false);
    EXPECT_EQ(f.answers->model().exchanges.size(), 1);
}

TEST(AnswerCard, ADragIsRememberedPerScreenUntilSentHome)
{
    AnswerFixture f;
    f.ask(QStringLiteral("q"));
    f.advance(0.5);
    f.answers->model().onDrag(AnswerModel::DragPhase::changed);
    f.screens.pointerAt += QPoint(-100, 40); // left and down
    f.answers->model().onDrag(AnswerModel::DragPhase::changed);
    f.answers->model().onDrag(AnswerModel::DragPhase::ended);
    EXPECT_EQ(TovikSettings::answerPanelInsets().value(QStringLiteral("screen-0")), (QList<double>{128, 68}));
    EXPECT_EQ(f.card().right() + 1, 1600 - 128);
    EXPECT_EQ(f.card().top(), 40 + 68);

    f.answers->hide(0);
    f.advance(0.5);
    EXPECT_FALSE(f.answers->panel().isVisible());
    EXPECT_TRUE(f.answers->model().exchanges.isEmpty());
    f.ask(QStringLiteral("again"));
    f.advance(0.5);
    EXPECT_EQ(f.card().top(), 40 + 68);

    f.answers->model().onHome();
    f.advance(0.5);
    EXPECT_EQ(f.card().right() + 1, 1600 - 28);
    EXPECT_FALSE(TovikSettings::answerPanelInsets().contains(QStringLiteral("screen-0")));

    // Beyond the screen's edge the card stops at it, and the clamped inset is kept.
    f.answers->model().onDrag(AnswerModel::DragPhase::changed);
    f.screens.pointerAt += QPoint(500, -500);
    f.answers->model().onDrag(AnswerModel::DragPhase::changed);
    f.answers->model().onDrag(AnswerModel::DragPhase::ended);
    EXPECT_EQ(TovikSettings::answerPanelInsets().value(QStringLiteral("screen-0")), (QList<double>{0, 0}));
    EXPECT_EQ(f.card().right() + 1, 1600);
}

TEST(AnswerCard, AShowDuringAPendingHideKeepsTheCard)
{
    AnswerFixture f;
    f.ask(QStringLiteral("q"));
    f.advance(0.5);
    f.answers->hide(2);
    f.advance(1);
    f.ask(QStringLiteral("q2"), true);
    f.advance(2);
    EXPECT_TRUE(f.answers->isShowing());
    EXPECT_TRUE(f.answers->panel().isVisible());
    f.answers->hide(0);
    f.answers->hide(0);
    f.advance(0.05);
    EXPECT_FALSE(f.answers->isShowing());
    EXPECT_EQ(f.answers->model().exchanges.size(), 2); // kept while it fades
    f.advance(0.3);
    EXPECT_TRUE(f.answers->model().exchanges.isEmpty());
}

TEST(AnswerCard, FooterAndEarlierRows)
{
    AnswerFixture f;
    f.ask(QStringLiteral("q1"));
    f.advance(0.3);
    EXPECT_TRUE(f.has(QStringLiteral("Copy")));
    EXPECT_FALSE(f.has(QStringLiteral("Insert at cursor")));
    f.answers->model().copied = true;
    f.answers->model().publish();
    EXPECT_TRUE(f.has(QStringLiteral("Copied")));
    const int oneHigh = f.answers->panel().geometry().height();
    f.ask(QStringLiteral("q2"), true, true);
    f.advance(0.3);
    EXPECT_TRUE(f.has(QStringLiteral("Copy")));
    EXPECT_TRUE(f.has(QStringLiteral("Insert at cursor")));
    // The earlier exchange adds its row and the hairline.
    EXPECT_GT(f.answers->panel().geometry().height(), oneHigh + 20);
}

TEST(AnswerCard, TheHandleTakesThePointerSixPointsAroundItsStrip)
{
    AnswerFixture f;
    f.ask(QStringLiteral("q"));
    f.advance(0.3);
    int homes = 0;
    f.answers->model().onHome = [&] { ++homes; };
    ui::ViewHost& host = f.answers->panel().host();
    host.renderNow();
    const ui::AccessibilityNode* strip = ui::findAccessible(host.accessibilityTree(), QStringLiteral("Drag to move"));
    ASSERT_TRUE(strip);
    const auto doubleClick = [&](QPointF p) { host.pointerDoubleClick(p); };
    doubleClick(QPointF(strip->frame.center().x(), strip->frame.top() - 5));
    EXPECT_EQ(homes, 1);
    doubleClick(QPointF(strip->frame.center().x(), strip->frame.top() - 8));
    EXPECT_EQ(homes, 1);
}

TEST(AnswerCard, TheOpenHandShowsOverTheHandleAndIsPoppedOnce)
{
    AnswerFixture f;
    f.ask(QStringLiteral("q"));
    f.advance(0.3);
    ui::ViewHost& host = f.answers->panel().host();
    host.renderNow();
    const ui::AccessibilityNode* strip = ui::findAccessible(host.accessibilityTree(), QStringLiteral("Drag to move"));
    ASSERT_TRUE(strip);
    const QPointF on = strip->frame.center();
    const QPointF off(on.x(), on.y() + 60);
    const auto hand = [] { return QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor; };

    host.pointerMove(on);
    EXPECT_EQ(hand(), Qt::OpenHandCursor);
    host.pointerMove(on + QPointF(3, 0)); // moving within pushes nothing more
    host.pointerMove(off);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The handle going away under the pointer pops the hand too.
    host.pointerMove(on);
    EXPECT_EQ(hand(), Qt::OpenHandCursor);
    f.answers->model().movable = false;
    f.answers->model().publish();
    host.renderNow();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(AnswerCard, ALongAnswerScrollsWithinTheMaximum)
{
    AnswerFixture f;
    f.screens.list = {{QRect(0, 0, 1600, 500), QRect(0, 0, 1600, 500), QStringLiteral("screen-0")}};
    f.answers->show(QStringLiteral("q"), QString(QStringLiteral("A long line of the answer. ")).repeated(200), std::nullopt, false, false);
    f.advance(0.5);
    // 500 - 28 - 28 - 250 = 194: the card stops growing there.
    EXPECT_DOUBLE_EQ(f.answers->model().maxBodyHeight, 194);
    EXPECT_LT(f.answers->panel().geometry().height(), 700);
}

} // namespace
} // namespace tovik
