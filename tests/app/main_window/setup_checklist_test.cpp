#include "main_model_fixture.h"

#include "app/home/setup_checklist.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"

namespace tovik::test {
namespace {

using namespace tovik::ui;

QStringList titles(const QList<SetupTask>& tasks)
{
    QStringList out;
    for (const SetupTask& t : tasks)
        out.append(SetupTasks::rawName(t.kind) + (t.done ? QStringLiteral("+") : QString()));
    return out;
}

TEST(SetupTasks, TheListFollowsItsRules)
{
    using K = SetupTaskKind;
    struct Case {
        const char* name;
        SetupTasks::Facts facts;
        std::optional<QSet<K>> qaDone;
        QStringList expected;
    };
    SetupTasks::Facts fresh;
    SetupTasks::Facts used = fresh;
    used.permissionsGranted = true;
    used.dictations = 1;
    used.hasDictionaryWords = true;
    used.usedHandsFree = true;
    used.usedCommandMode = true;
    SetupTasks::Facts taught = fresh;
    taught.commandModeTaught = true;
    SetupTasks::Facts off = used;
    off.commandModeEnabled = false;
    off.commandModeTaught = true;
    const QStringList four{QStringLiteral("permissions"), QStringLiteral("firstDictation"), QStringLiteral("dictionary"),
                           QStringLiteral("handsFree")};
    const Case cases[] = {
        {"new user: four open tasks", fresh, std::nullopt, four},
        {"taught: command mode joins, open", taught, std::nullopt, four + QStringList{QStringLiteral("commandMode")}},
        {"all used: five done",
         used,
         std::nullopt,
         {QStringLiteral("permissions+"), QStringLiteral("firstDictation+"), QStringLiteral("dictionary+"),
          QStringLiteral("handsFree+"), QStringLiteral("commandMode+")}},
        {"command mode off: four, whatever was used",
         off,
         std::nullopt,
         {QStringLiteral("permissions+"), QStringLiteral("firstDictation+"), QStringLiteral("dictionary+"),
          QStringLiteral("handsFree+")}},
        {"render hook decides done",
         used,
         QSet<K>{K::firstDictation},
         {QStringLiteral("permissions"), QStringLiteral("firstDictation+"), QStringLiteral("dictionary"),
          QStringLiteral("handsFree"), QStringLiteral("commandMode")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titles(SetupTasks::list(c.facts, c.qaDone)), c.expected) << c.name;
}

TEST(SetupTasks, DismissedNamesHideRowsAndUnknownNamesAreIgnored)
{
    const QList<SetupTask> all = SetupTasks::list({}, std::nullopt);
    const QList<SetupTask> shown =
        SetupTasks::visible(all, {QStringLiteral("dictionary"), QStringLiteral("nonsense"), QStringLiteral("Permissions")});
    EXPECT_EQ(titles(shown),
              (QStringList{QStringLiteral("permissions"), QStringLiteral("firstDictation"), QStringLiteral("handsFree")}));
}

TEST(SetupTasks, TheKeyNameIsTheConfiguredKeyAsThisDesktopNamesIt)
{
    TovikSettings::setTriggerKey(TriggerKey::rightOption);
    EXPECT_EQ(SetupTasks::triggerKeyName(), QStringLiteral("Right Alt"));
    TovikSettings::setTriggerKey(TriggerKey::fn);
    EXPECT_EQ(SetupTasks::triggerKeyName(), QStringLiteral("Right Super"));
    TovikSettings::defaults().remove(SettingKeys::triggerKey);
}

class ChecklistTest : public MainModelTest {
protected:
    struct Host {
        ViewHost host;
        explicit Host(std::function<View()> root) : host(std::move(root))
        {
            host.resize(248, 600);
            host.renderNow();
        }
        const AccessibilityNode* find(const QString& label) { return findAccessible(host.accessibilityTree(), label); }
        void click(const QString& label)
        {
            const AccessibilityNode* node = find(label);
            ASSERT_TRUE(node) << label.toStdString();
            const QPointF p = node->frame.center();
            host.pointerMove(p);
            host.pointerPress(p);
            host.pointerRelease(p);
            host.renderNow();
        }
    };

    std::optional<SetupTaskKind> open;
    Binding<std::optional<SetupTaskKind>> openBinding{[this] { return open; },
                                                      [this](const std::optional<SetupTaskKind>& k) { open = k; }};
};

TEST_F(ChecklistTest, ClicksOpenATaskOrStartThePermissionsStep)
{
    microphone = false;
    MainModel& m = makeModel();
    ASSERT_TRUE(waitLoaded());
    Host h([&] { return SetupChecklistCard(m, openBinding); });
    h.click(QStringLiteral("Allow mic and typing")); // no callback: nothing
    EXPECT_FALSE(open);
    int permissions = 0;
    m.onPermissions = [&] { ++permissions; };
    h.click(QStringLiteral("Allow mic and typing"));
    EXPECT_EQ(permissions, 1);
    EXPECT_FALSE(open);
    h.click(QStringLiteral("Add a name to Dictionary"));
    EXPECT_EQ(open, SetupTaskKind::dictionary);
}

TEST_F(ChecklistTest, DoneRowsStayUntilDismissedAndDoNothing)
{
    scenario.window.setupDone = QSet<SetupTaskKind>{SetupTaskKind::handsFree};
    MainModel& m = makeModel();
    Host h([&] { return SetupChecklistCard(m, openBinding); });
    const AccessibilityNode* done = h.find(QStringLiteral("Try hands free"));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->value, QStringLiteral("Done"));
    h.click(QStringLiteral("Try hands free"));
    EXPECT_FALSE(open);
}

TEST_F(ChecklistTest, DismissingEveryRowRemovesTheCardAndHidingPersists)
{
    MainModel& m = makeModel();
    // The row lit in the live card, as a pointer over it would, by its title.
    const SharedScenario lit = std::make_shared<const RenderScenario>(
        RenderScenario{.shown = {.hovered = {SetupTasks::title(SetupTaskKind::dictionary)}, .live = true}});
    Host h([&] { return withScenario(SetupChecklistCard(m, openBinding), lit); });
    h.host.watch(&m, &MainModel::changed);
    h.click(QStringLiteral("Dismiss Add a name to Dictionary"));
    EXPECT_EQ(m.setupDismissedTasks(), QStringList{QStringLiteral("dictionary")});
    EXPECT_EQ(TovikSettings::defaults().stringArray(SettingKeys::setupDismissedTasks),
              QStringList{QStringLiteral("dictionary")});
    h.host.renderNow();
    EXPECT_FALSE(h.find(QStringLiteral("Add a name to Dictionary")));

    m.setSetupDismissedTasks({QStringLiteral("permissions"), QStringLiteral("firstDictation"),
                              QStringLiteral("dictionary"), QStringLiteral("handsFree")});
    h.host.renderNow();
    EXPECT_FALSE(h.find(QStringLiteral("Get the most out of Tovik")));
    EXPECT_FALSE(m.setupDismissed());

    m.setSetupDismissedTasks({});
    h.host.renderNow();
    h.click(QStringLiteral("Hide the checklist"));
    EXPECT_TRUE(TovikSettings::defaults().boolean(SettingKeys::setupDismissed));
    EXPECT_FALSE(h.find(QStringLiteral("Get the most out of Tovik")));
}

TEST_F(ChecklistTest, TheTaskModalNamesTheKeyAndTheDictionaryButtonSwitchesPages)
{
    TovikSettings::setTriggerKey(TriggerKey::rightOption);
    MainModel& m = makeModel();
    Host h([&] { return SetupTaskModal(SetupTaskKind::firstDictation, m); });
    EXPECT_TRUE(h.find(QStringLiteral("Hold Right Alt and talk")));
    Host d([&] { return SetupTaskModal(SetupTaskKind::dictionary, m); });
    d.host.resize(700, 700);
    d.host.renderNow();
    d.click(QStringLiteral("Open Dictionary"));
    EXPECT_EQ(m.section(), MainSection::dictionary);
}

} // namespace
} // namespace tovik::test
