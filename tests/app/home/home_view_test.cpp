#include "../main_window/main_model_fixture.h"

#include "app/components/modal_presentation.h"
#include "app/home/home_scenario.h"
#include "app/home/home_view.h"
#include "app/pipeline/audio_playback.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"

#include <QThread>
#include <algorithm>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;
using namespace tovik::ui;

class HomeViewTest : public MainModelTest {
protected:
    void TearDown() override
    {
        host.reset();
        MainModelTest::TearDown();
    }
    void show(double width, std::shared_ptr<const HomeScenario> pinned = nullptr)
    {
        host = std::make_unique<ViewHost>([this, pinned] {
            return components::modalHost(
                HomeView(*model, [this](const DictationRecord& r) { reported.append(r); }, AudioPlayback::shared())
                    .environment(homeScenarioKey(), pinned));
        });
        host->watch(model.get(), &MainModel::changed);
        host->resize(int(width), 1400);
        host->renderNow();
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
    std::unique_ptr<ViewHost> host;
    QList<DictationRecord> reported;
    std::atomic<bool> release{true};
};

TEST_F(HomeViewTest, ThePageShowsTheWeekAndANewDictationWithoutReopening)
{
    loadComputed = [this](quint64) {
        while (!release)
            QThread::msleep(2);
    };
    insert(dictation(5, 40));
    makeModel();
    ASSERT_TRUE(waitLoaded());
    show(1200);
    EXPECT_TRUE(find(u"See all in History"_s));
    EXPECT_TRUE(find(u"Your numbers"_s));
    EXPECT_TRUE(find(u"Your talker profile"_s));
    EXPECT_EQ(model->home().feed.size(), 1);

    // The new dictation heads the rows before the whole load over the history has ended.
    insert(dictation(1, 12));
    release = false;
    model->reload();
    ASSERT_TRUE(waitUntil([&] { return model->home().feed.size() == 2; }));
    EXPECT_EQ(model->home().allTimeWords, 40); // the numbers follow with the whole load
    release = true;
    ASSERT_TRUE(waitUntil([&] { return model->home().allTimeWords == 52; }));
    EXPECT_EQ(model->home().feed.size(), 2);
    EXPECT_TRUE(find(u"home-row-"_s + QString::number(*model->home().feed.first().id)));

    click(u"See all in History"_s);
    EXPECT_EQ(model->section(), MainSection::history);
}

// Before the window's first load the page claims nothing of an empty history (no "first
// words" to someone who has dictated for years); once loaded, a history that is empty says so.
TEST_F(HomeViewTest, NothingOfAnEmptyHistoryShowsBeforeTheFirstLoad)
{
    loadComputed = [this](quint64) {
        while (!release)
            QThread::msleep(2);
    };
    release = false;
    insert(dictation(5, 40));
    makeModel();
    show(1200);
    EXPECT_FALSE(model->loaded());
    EXPECT_FALSE(find(u"Your first words go here."_s));
    EXPECT_FALSE(find(u"See all in History"_s));
    release = true;
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(find(u"See all in History"_s));
    EXPECT_FALSE(find(u"Your first words go here."_s));

    store->deleteAll();
    model->reload();
    ASSERT_TRUE(waitUntil([&] { return model->home().feed.isEmpty(); }));
    EXPECT_TRUE(find(u"Your first words go here."_s));
}

TEST_F(HomeViewTest, ConfirmingADeletionDeletesTheDictationAndCancelLeavesIt)
{
    insert(dictation(5, 40));
    insert(dictation(3, 20));
    makeModel();
    ASSERT_TRUE(waitLoaded());
    const qint64 newest = *model->home().feed.first().id;
    auto pinned = std::make_shared<HomeScenario>();
    pinned->modal = u"delete"_s;
    show(900, pinned);
    ASSERT_TRUE(find(u"Delete this dictation?"_s));
    click(u"Cancel"_s);
    EXPECT_FALSE(find(u"Delete this dictation?"_s));
    EXPECT_EQ(store->all().size(), 2);

    host.reset();
    show(900, pinned);
    click(u"Delete"_s);
    EXPECT_FALSE(find(u"Delete this dictation?"_s));
    ASSERT_TRUE(waitUntil([&] { return model->toast().has_value(); }));
    EXPECT_EQ(model->toast()->text, u"Deleted"_s);
    ASSERT_TRUE(waitUntil([&] { return model->home().feed.size() == 1; }));
    EXPECT_NE(*model->home().feed.first().id, newest);
}

// Every view node a page laid out goes with its window, after the pointer went over it:
// the side column's controls draw faces their own environment carries, and a node holding
// that environment kept its tree, and the closures holding the model, alive.
TEST_F(HomeViewTest, AClosedPageLeavesNoViewNodeBehind)
{
    for (int minutes = 1; minutes <= 4; ++minutes)
        insert(dictation(minutes, 10 * minutes));
    makeModel();
    ASSERT_TRUE(waitLoaded());
    show(1200);
    std::vector<std::weak_ptr<const Node>> laidOut;
    const std::function<void(const Placed&)> collect = [&](const Placed& placed) {
        if (!placed.node->isEmpty()) // EmptyView() is one node the kit keeps for good
            laidOut.push_back(placed.node);
        for (const Placed& child : placed.children)
            collect(child);
    };
    for (double y = 20; y < 1400; y += 60) {
        for (double x = 20; x < 1200; x += 90) {
            host->pointerMove(QPointF(x, y));
            host->renderNow();
        }
        collect(host->placed());
    }
    host.reset();
    const auto alive = std::count_if(laidOut.begin(), laidOut.end(), [](const auto& node) { return !node.expired(); });
    EXPECT_EQ(alive, 0) << "of " << laidOut.size() << " nodes laid out";
}

} // namespace
} // namespace tovik::test
