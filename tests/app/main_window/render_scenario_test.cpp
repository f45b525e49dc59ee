#include "app/scenario/render_scenario.h"
#include "app/main_window/main_model_fixture.h"
#include "app/main_window/main_view.h"
#include "core/concurrency/clock.h"
#include "ui/access/accessibility.h"
#include "ui/layout/stack.h"
#include "ui/render/offscreen.h"
#include "ui/view/runtime.h"

#include <QImage>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace tovik::ui;

constexpr double kWindowWidth = 1200;
constexpr double kWindowHeight = 800;

// The frames of every element labelled `label`, depth first.
QList<QRectF> framesOf(const AccessibilityNode& node, const QString& label)
{
    QList<QRectF> frames;
    if (node.label == label)
        frames.append(node.frame);
    for (const AccessibilityNode& child : node.children)
        frames.append(framesOf(child, label));
    return frames;
}

class RenderScenarioTest : public MainModelTest {
protected:
    // A window model under `shown`, loaded.
    std::unique_ptr<MainModel> window(RenderScenario shown)
    {
        scenario = std::move(shown);
        auto made = std::make_unique<MainModel>(store, account, services());
        bool loaded = false;
        made->whenLoaded([&loaded](MainModel&) { loaded = true; });
        EXPECT_TRUE(waitUntil([&] { return loaded; }));
        return made;
    }
    View framed(MainModel& m) { return MainView(m, account, {}).frame(kWindowWidth, kWindowHeight); }
    AccessibilityNode tree(const View& root, double width)
    {
        Runtime rt;
        return accessibilityTree(layoutRoot(root, QRectF(0, 0, width, kWindowHeight), rt, RenderOptions::snapshotEnvironment()));
    }
    QImage image(const View& root) { return renderImage(root, {.scale = 1}); }
};

// Two windows drawn in one pass, each under its own scenario: each shows only what its
// own scenario asks for, and drawing them together leaves either alone drawn as before.
TEST_F(RenderScenarioTest, TwoScenariosRenderSideBySide)
{
    const QString modalTitle = QStringLiteral("Teach Tovik a name");
    std::unique_ptr<MainModel> open = window({.dryRun = true, .window = {.setupTaskOpen = SetupTaskKind::dictionary}});
    std::unique_ptr<MainModel> live = window({});
    EXPECT_TRUE(open->scenario().dryRun);
    EXPECT_FALSE(live->scenario().dryRun);

    const View both = HStack(VAlign::Top, 0, {framed(*open), framed(*live)});
    const QList<QRectF> modals = framesOf(tree(both, 2 * kWindowWidth), modalTitle);
    ASSERT_FALSE(modals.isEmpty());
    for (const QRectF& frame : modals)
        EXPECT_LE(frame.right(), kWindowWidth);

    // The modal dims the sidebar of its own window only; each half is its window drawn alone.
    const QImage pair = image(both);
    const QImage openAlone = image(framed(*open));
    const QImage liveAlone = image(framed(*live));
    ASSERT_EQ(pair.size(), QSize(int(2 * kWindowWidth), int(kWindowHeight)));
    const QColor sidebar(0x2D, 0x31, 0x35);
    EXPECT_NE(pair.pixelColor(8, 450).rgb(), sidebar.rgb());
    EXPECT_EQ(pair.pixelColor(int(kWindowWidth) + 8, 450).rgb(), sidebar.rgb());
    EXPECT_EQ(pair.pixelColor(8, 450), openAlone.pixelColor(8, 450));
    EXPECT_EQ(pair.pixelColor(int(kWindowWidth) + 8, 450), liveAlone.pixelColor(8, 450));

    // Rendered one after the other, neither leaves anything behind for the next.
    EXPECT_TRUE(framesOf(tree(framed(*live), kWindowWidth), modalTitle).isEmpty());
    EXPECT_EQ(framesOf(tree(framed(*open), kWindowWidth), modalTitle), modals);
    EXPECT_TRUE(framesOf(tree(framed(*live), kWindowWidth), modalTitle).isEmpty());
}

// A render around the window may show it under a variation of its model's scenario; a
// control outside any window reads the scenario set around it, else the live program's.
TEST_F(RenderScenarioTest, TheScenarioAroundAViewWinsOverTheModelsAndNoneIsLive)
{
    std::unique_ptr<MainModel> m = window({.dryRun = true});
    const auto shown = std::make_shared<const RenderScenario>(RenderScenario{.window = {.setupTaskOpen = SetupTaskKind::handsFree}});
    EXPECT_TRUE(framesOf(tree(framed(*m), kWindowWidth), QStringLiteral("Talk without holding a key")).isEmpty());
    const AccessibilityNode varied = tree(withScenario(framed(*m), shown), kWindowWidth);
    EXPECT_TRUE(framesOf(varied, QStringLiteral("Teach Tovik a name")).isEmpty());
    EXPECT_FALSE(framesOf(varied, QStringLiteral("Talk without holding a key")).isEmpty());

    Environment env;
    EXPECT_EQ(&renderScenario(env), &liveScenario());
    EXPECT_FALSE(renderScenario(env).dryRun);
    env.set(renderScenarioKey(), shown);
    EXPECT_EQ(renderScenario(env).window.setupTaskOpen, SetupTaskKind::handsFree);
}

// The running window takes a new scenario: the stage deals what it pins, the views show
// the rest, a later scenario undoes both, and the window's dry run is never given up.
TEST_F(RenderScenarioTest, ARunningWindowTakesANewScenarioAndKeepsItsDryRun)
{
    using HomeStage::Pick;
    int windowChanges = 0; // counted while the model lives
    int pageChanges = 0;
    std::unique_ptr<MainModel> m = window({.dryRun = true});
    StageMemory& stage = m->pages().stage;
    const QDateTime now = Clock::current().now();
    const QList<Pick> own = stage.deck(*m, now);
    ASSERT_NE(own, (QList<Pick>{Pick::trick(3)}));
    const QString taskTitle = QStringLiteral("Talk without holding a key");
    QObject::connect(m.get(), &MainModel::changed, [&windowChanges] { ++windowChanges; });
    QObject::connect(&stage, &StageMemory::changed, [&pageChanges] { ++pageChanges; });

    m->setScenario({.dryRun = false,
                    .window = {.setupTaskOpen = SetupTaskKind::handsFree},
                    .home = {.stage = {.pick = Pick::trick(3)}}});
    EXPECT_TRUE(m->scenario().dryRun);
    EXPECT_EQ(stage.deck(*m, now), (QList<Pick>{Pick::trick(3)}));
    EXPECT_FALSE(framesOf(tree(framed(*m), kWindowWidth), taskTitle).isEmpty());
    EXPECT_EQ(windowChanges, 1);
    EXPECT_EQ(pageChanges, 1);

    m->setScenario({});
    EXPECT_TRUE(m->scenario().dryRun);
    EXPECT_EQ(stage.deck(*m, now), own);
    EXPECT_TRUE(framesOf(tree(framed(*m), kWindowWidth), taskTitle).isEmpty());
}

} // namespace
} // namespace tovik::test
