#include "../main_window/main_model_fixture.h"

#include "app/insights_page/insights_ui.h"
#include "app/main_window/main_view.h"
#include "app/render/insights_renders.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"

namespace tovik::test {
namespace {

using namespace tovik::ui;

class InsightsPageTest : public MainModelTest {
protected:
    void SetUp() override
    {
        MainModelTest::SetUp();
        loadComputed = [this](quint64) { ++loads; };
        makeModel();
        host = std::make_unique<ViewHost>([this] { return MainView(*model, account, {}); });
        host->watch(model.get(), &MainModel::changed);
        host->resize(1440, 1200);
        host->renderNow();
    }
    void TearDown() override
    {
        host.reset();
        MainModelTest::TearDown();
    }
    const AccessibilityNode* find(const QString& label)
    {
        host->invalidate();
        host->renderNow();
        return findAccessible(host->accessibilityTree(), label);
    }
    void click(const QString& label)
    {
        const AccessibilityNode* node = find(label);
        ASSERT_TRUE(node) << label.toStdString();
        const QPointF p = node->frame.center();
        host->pointerMove(p);
        host->pointerPress(p);
        host->pointerRelease(p);
        host->renderNow();
    }
    bool selected(const QString& label)
    {
        const AccessibilityNode* node = find(label);
        return node && hasTrait(node->traits, Trait::Selected);
    }
    InsightsUI& insights() { return model->pages().insights; }
    std::unique_ptr<ViewHost> host;
    std::atomic<int> loads = 0;
};

TEST_F(InsightsPageTest, ATabRequestOpensItsTabOnArrivalAndIsUsedOnce)
{
    ASSERT_TRUE(waitLoaded());
    model->go({MainSection::insights, PageTab{QStringLiteral("Your voice")}});
    host->renderNow();
    host->renderNow();
    EXPECT_EQ(insights().tab(), InsightsUI::Tab::style);
    EXPECT_FALSE(model->route().tab());
    // The tab row switches back; the request does not come again.
    click(QStringLiteral("Activity"));
    EXPECT_EQ(insights().tab(), InsightsUI::Tab::activity);
    model->go({MainSection::insights, PageTab{QStringLiteral("style")}});
    host->renderNow();
    host->renderNow();
    EXPECT_EQ(insights().tab(), InsightsUI::Tab::activity);
    EXPECT_FALSE(model->route().tab());
}

TEST_F(InsightsPageTest, SwitchingTabRangeOrFormNeverRecomputes)
{
    ASSERT_TRUE(waitLoaded());
    model->setSection(MainSection::insights);
    const int before = loads;
    click(QStringLiteral("Year"));
    click(QStringLiteral("In depth"));
    click(QStringLiteral("Activity"));
    insights().setTab(InsightsUI::Tab::style);
    host->renderNow();
    QCoreApplication::processEvents();
    EXPECT_EQ(loads, before);
    EXPECT_EQ(insights().range(), InsightsRange::year);
}

TEST_F(InsightsPageTest, ThePlaceholderStandsUntilTheFirstLoad)
{
    ASSERT_TRUE(waitLoaded());
    model->setSection(MainSection::insights);
    model->setLoaded(false);
    EXPECT_TRUE(find(QStringLiteral("Insights are loading")));
    EXPECT_FALSE(find(QStringLiteral("Words")));
    model->setLoaded(true);
    EXPECT_FALSE(find(QStringLiteral("Insights are loading")));
    EXPECT_TRUE(find(QStringLiteral("Your streak")));
}

TEST_F(InsightsPageTest, TheDepthButtonSwitchesTheFormAndSaysItsState)
{
    ASSERT_TRUE(waitLoaded());
    model->setSection(MainSection::insights);
    const AccessibilityNode* depth = find(QStringLiteral("In depth"));
    ASSERT_TRUE(depth);
    EXPECT_EQ(depth->value, QStringLiteral("Off"));
    click(QStringLiteral("In depth"));
    EXPECT_TRUE(insights().inDepth());
    EXPECT_EQ(find(QStringLiteral("In depth"))->value, QStringLiteral("On"));
}

TEST_F(InsightsPageTest, ShareHandsThePosterTheRangeOnceWiredAndWithWords)
{
    for (int i = 0; i < 3; ++i)
        insert(dictation(5 + i, 12));
    model->reload();
    ASSERT_TRUE(waitUntil([&] { return model->snapshot().allTime.words > 0; }));
    model->setSection(MainSection::insights);
    click(QStringLiteral("Share"));
    std::optional<InsightsShare> shared;
    insights().setShareHandler([&shared](const InsightsShare& share) { shared = share; });
    click(QStringLiteral("Month"));
    click(QStringLiteral("Share"));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->range, InsightsRange::month);
    EXPECT_EQ(shared->r.period.words, 36);
    EXPECT_FALSE(shared->talker); // no profile revealed
}

TEST(InsightsRenders, EachModelDrawsTwentyOneNamedImages)
{
    const QStringList full = render::insightsRenderNames(QStringLiteral("full"));
    EXPECT_EQ(full.size(), 21);
    EXPECT_EQ(full.first(), QStringLiteral("full-activity-week"));
    EXPECT_EQ(full.last(), QStringLiteral("full-heat-hover"));
    EXPECT_TRUE(full.contains(QStringLiteral("full-depth-style-scrolled")));
    EXPECT_TRUE(full.contains(QStringLiteral("full-tip-fix")));
}

} // namespace
} // namespace tovik::test
