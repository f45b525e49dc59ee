#include "main_model_fixture.h"

#include "app/account/invite_view.h"
#include "app/cabinet/seal_cabinet.h"
#include "app/history_page/history_model.h"
#include "app/home/stage_memory.h"
#include "app/insights_page/insights_ui.h"
#include "app/dictionary_page/dictionary_page_model.h"
#include "app/library_pages/library_pages.h"
#include "app/snippets_page/snippets_page_model.h"
#include "app/main_window/main_view.h"
#include "app/main_window/main_window.h"
#include "app/practice/first_run.h"
#include "app/practice/teach_steps.h"
#include "app/reveal/fold_chime.h"
#include "app/settings/settings_model.h"
#include "app/settings/settings_sheet.h"
#include "app/style_page/style_page_model.h"
#include "ui/host/panels.h"
#include "ui/host/sheet.h"
#include "core/account/referral_info.h"
#include "core/concurrency/virtual_clock.h"
#include "core/settings/defaults_store.h"
#include "core/update/updater.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"
#include "ui/render/fast_paths.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>
#include <set>

namespace tovik::test {
namespace {

using namespace tovik::ui;

class MainViewTest : public MainModelTest {
protected:
    void SetUp() override
    {
        MainModelTest::SetUp();
        Updater::Environment environment;
        environment.openURL = [this](const QUrl& url) { opened.append(url); };
        updater = std::make_unique<Updater>(environment);
        actions.updater = updater.get();
        // The sidebar tells which setup task's modal it shows.
        scenario.window.onSetupTaskShown = [this](std::optional<SetupTaskKind> kind) { shownTask = kind; };
        // The chime is heard nowhere in tests: strikes are only counted.
        FoldChime::setReduceMotion([] { return false; });
        FoldChime::setStriker([this](int note, FoldChime::Voice voice) { chimes.push_back({note, voice}); });
        makeModel();
        // The settings window over nothing of the desktop: no login item, microphone or key file.
        SettingsModel::Services services;
        services.meter.authorized = [] { return false; };
        services.meter.clickTest = [] { return true; };
        settings = std::make_unique<SettingsModel>(services);
        followMainModel(*settings, *model);
        actions.settings = settings.get();
        makeHost();
    }
    // `still`: the window drawn for a user who asked for less motion, its demos standing still.
    void makeHost(bool still = false)
    {
        host = std::make_unique<ViewHost>([this, still] {
            return MainView(*model, account, actions).transformEnvironment([still](Environment& env) {
                env.reduceMotion = env.reduceMotion || still;
            });
        });
        host->watch(model.get(), &MainModel::changed);
        host->watch(settings.get(), &SettingsModel::changed);
        host->watch(updater.get(), &Updater::changed);
        host->resize(1200, 1600); // tall enough to show the whole sidebar
        host->renderNow();
    }
    void TearDown() override
    {
        host.reset();
        settings.reset();
        FoldChime::setReduceMotion({});
        FoldChime::setStriker({});
        MainModelTest::TearDown();
    }
    const AccessibilityNode* find(const QString& label)
    {
        host->invalidate();
        host->renderNow();
        return findAccessible(host->accessibilityTree(), label);
    }
    void clickAt(QPointF p)
    {
        host->pointerMove(p);
        host->pointerPress(p);
        host->pointerRelease(p);
        host->renderNow();
    }
    void click(const QString& label)
    {
        const AccessibilityNode* node = find(label);
        ASSERT_TRUE(node) << label.toStdString();
        clickAt(node->frame.center());
    }
    bool selected(const QString& label)
    {
        const AccessibilityNode* node = find(label);
        return node && hasTrait(node->traits, Trait::Selected);
    }
    // The title of the modal card on top, by its modal trait; empty when none is shown.
    QString shownModal()
    {
        host->invalidate();
        host->renderNow();
        QString title;
        std::function<void(const AccessibilityNode&)> walk = [&](const AccessibilityNode& n) {
            if (hasTrait(n.traits, Trait::Modal) && !n.label.isEmpty())
                title = n.label;
            for (const AccessibilityNode& c : n.children)
                walk(c);
        };
        walk(host->accessibilityTree());
        return title;
    }

    // Escape as the keyboard delivers it, to the shown modal.
    void escape()
    {
        host->key(Qt::Key_Escape, {});
        host->renderNow();
    }
    QList<SheetPanel*> sheets()
    {
        host->invalidate();
        host->renderNow();
        return openSheets(host.get());
    }

    // The window's page models and its practice lessons.
    InsightsUI& insights() { return model->pages().insights; }
    TeachSteps& teach() { return model->teach(); }
    FirstRun& first() { return model->pages().firstRun; }
    std::optional<SetupTaskKind> shownTask;
    std::vector<std::pair<int, FoldChime::Voice>> chimes;
    MainViewActions actions;
    std::unique_ptr<Updater> updater;
    QList<QUrl> opened;
    std::unique_ptr<SettingsModel> settings;
    std::unique_ptr<ViewHost> host;
};

// What a page laid out for its visit goes when the user leaves it, and the whole window's
// views go with its host: no node is kept by another (an environment carrying a face that
// its own nodes were laid out under kept whole trees, and the closures in them, alive).
TEST_F(MainViewTest, APageLeftAndAClosedWindowLeaveNoViewNodeBehind)
{
    using Nodes = std::vector<std::weak_ptr<const Node>>;
    const std::function<void(const Placed&, Nodes&)> collect = [&](const Placed& placed, Nodes& into) {
        if (!placed.node->isEmpty()) // EmptyView() is one node the kit keeps for good
            into.push_back(placed.node);
        for (const Placed& child : placed.children)
            collect(child, into);
    };
    // The window's time moves by hand, a frame's worth at each frame: a page that leaves runs
    // out its transition without the test waiting for it.
    ManualTimeSource clock(100);
    host->setTimeSource(&clock);
    const auto frame = [&] {
        clock.advance(0.01);
        host->renderNow();
    };
    Nodes laidOut;
    for (const MainSection section : MainSections::allCases()) {
        model->setSection(section);
        frame();
        for (int step = 0; step < 12; ++step) {
            host->pointerMove(QPointF(40 + step * 95, 60 + step * 120));
            frame();
        }
        collect(host->placed(), laidOut);
    }
    model->setSection(MainSection::home);
    // Once the page that left has run out its transition.
    for (int i = 0; i < 30; ++i) {
        clock.advance(0.04);
        QCoreApplication::processEvents();
        frame();
    }
    Nodes shown;
    collect(host->placed(), shown);
    std::set<const Node*> stillShown;
    for (const auto& node : shown)
        stillShown.insert(node.lock().get());
    const auto left = std::count_if(laidOut.begin(), laidOut.end(), [&](const auto& node) {
        const std::shared_ptr<const Node> alive = node.lock();
        return alive && !stillShown.contains(alive.get());
    });
    EXPECT_EQ(left, 0) << "nodes of the pages left, of " << laidOut.size();

    shown.clear();
    host.reset();
    const auto alive = std::count_if(laidOut.begin(), laidOut.end(), [](const auto& node) { return !node.expired(); });
    EXPECT_EQ(alive, 0) << "of " << laidOut.size() << " nodes laid out";
}

TEST_F(MainViewTest, TheSidebarSwitchesSectionsAndMarksTheSelectedRow)
{
    EXPECT_TRUE(selected(QStringLiteral("Home")));
    click(QStringLiteral("History"));
    EXPECT_EQ(model->section(), MainSection::history);
    EXPECT_TRUE(selected(QStringLiteral("History")));
    EXPECT_FALSE(selected(QStringLiteral("Home")));
    click(QStringLiteral("Command Mode"));
    EXPECT_EQ(model->section(), MainSection::commandMode);

    click(QStringLiteral("Settings"));
    EXPECT_EQ(model->route(), (Route{MainSection::commandMode, SettingsRoute{SettingsPage::general}}));
    // The sidebar lies under the open settings: a screen reader reads the settings alone.
    EXPECT_EQ(find(QStringLiteral("Send feedback")), nullptr);
    EXPECT_EQ(shownModal(), QStringLiteral("Settings"));
}

// Under the settings window a page holds still: nothing on it asks for a frame once the
// window's entrance is over, where its banner's floating glass and mini pill would redraw the
// whole window every frame; closing the settings sets the page moving again.
TEST_F(MainViewTest, APageUnderTheSettingsAsksForNoFrames)
{
    LibraryPages library(*model);
    actions.library = &library;
    makeHost();
    host->resize(1280, 1600); // wide enough for the banner's pieces beside its text
    ManualTimeSource clock(100);
    host->setTimeSource(&clock);
    const auto asksForFrames = [&] {
        // A few passes over seconds of virtual time: every entrance and transition runs out.
        for (int i = 0; i < 4; ++i) {
            clock.advance(2);
            host->invalidate();
            host->renderNow();
        }
        const Runtime& rt = host->runtime();
        return rt.frameRequested() || rt.hasRunningAnimations() || rt.frameAt().has_value();
    };
    for (const MainSection section : {MainSection::commandMode, MainSection::home}) {
        SCOPED_TRACE(MainSections::rawValue(section).toStdString());
        model->setSection(section);
        const bool moves = section == MainSection::commandMode;
        if (moves) {
            EXPECT_TRUE(asksForFrames()) << "the banner's pieces float and its mini pill moves";
        }
        model->openSettings(SettingsPage::general);
        EXPECT_FALSE(asksForFrames());
        model->clearTarget();
        if (moves) {
            EXPECT_TRUE(asksForFrames());
        }
    }
}

// A page observes its own model: the model's change builds and lays out that page alone (and
// the insights' toolbar above it). Every node outside (the sidebar, the top bar, the layers over
// the pages) is the one the last frame placed, and the picture is the one a whole paint makes.
// (A demo on a timeline, as Home's tricks and the Command Mode page play, takes whole frames
// while it moves: the window stands still here.)
TEST_F(MainViewTest, APageModelsChangeRebuildsThatPageAloneAndPaintsAsAWholeFrameWould)
{
    const FastPathScope partial(FastPath::partialRepaint, true);
    LibraryPages library(*model);
    actions.library = &library;
    makeHost(true);
    const struct {
        MainSection section;
        std::function<void()> change;
        bool toolbar = false;
    } cases[] = {
        {MainSection::cabinet, [&] { model->pages().cabinet.setTab(QStringLiteral("Shelf")); }},
        {MainSection::insights, [&] { model->pages().insights.setInDepth(!model->pages().insights.inDepth()); }, true},
        {MainSection::style, [&] { library.style->setTab(StyleTab::of(DictationStyle::Context::work)); }},
        {MainSection::dictionary, [&] { library.dictionary->toggleAlphabetical(); }},
        {MainSection::snippets, [&] { library.snippets->toggleAlphabetical(); }},
        {MainSection::home, [&] { model->pages().stage.nextTrick(); }},
        {MainSection::history, [&] { model->history().setRange(HistoryRange::week); }},
    };
    for (const auto& c : cases) {
        const QString name = MainSections::rawValue(c.section);
        SCOPED_TRACE(name.toStdString());
        model->setSection(c.section);
        host->renderNow();
        QString pageId;
        QRectF pageFrame;
        std::function<void(const Placed&)> findPage = [&](const Placed& p) {
            if (p.id.endsWith(QStringLiteral("#page-") + name)) {
                pageId = p.id;
                pageFrame = p.frame;
            }
            for (const Placed& child : p.children)
                findPage(child);
        };
        findPage(host->placed());
        ASSERT_FALSE(pageId.isEmpty());
        // Each node held, so that none is freed and its address taken by a new one.
        std::map<QString, std::shared_ptr<const Node>> before;
        std::function<void(const Placed&)> keep = [&](const Placed& p) {
            before[p.id] = p.node;
            for (const Placed& child : p.children)
                keep(child);
        };
        keep(host->placed());

        c.change();
        host->renderNow();
        int rebuilt = 0;
        std::function<void(const Placed&)> check = [&](const Placed& p) {
            const auto was = before.find(p.id);
            if (was == before.end() || was->second != p.node) {
                ++rebuilt;
                const bool inToolbar = p.frame.left() >= pageFrame.left() && p.frame.bottom() <= pageFrame.top();
                EXPECT_TRUE(p.id.startsWith(pageId) || (c.toolbar && inToolbar)) << p.id.toStdString();
            }
            for (const Placed& child : p.children)
                check(child);
        };
        check(host->placed());
        EXPECT_GT(rebuilt, 0);
        QImage whole = makeSurface(host->image().size());
        paintTree(whole, host->placed(), host->devicePixelRatioF(), host->runtime(), Qt::transparent);
        EXPECT_EQ(host->image(), whole);
    }
    EXPECT_TRUE(findAccessible(host->accessibilityTree(), QStringLiteral("Home")));
}

// From the smallest window to the default one, the sidebar's last rows and the sign-in
// notice stand inside the window without scrolling, and the wheel scrolls the sections
// above them until their last one is in sight.
TEST_F(MainViewTest, TheSidebarsLastRowsAreAlwaysInTheWindow)
{
    account.setStateForPreview(Account::State::signedOut);
    for (const QSize size : {QSize(940, 640), QSize(1440, 900)}) {
        host->resize(size);
        host->renderNow();
        const auto inside = [&](const QString& label) {
            const AccessibilityNode* row = find(label);
            return row && row->frame.top() >= 0 && row->frame.bottom() <= size.height();
        };
        for (const QString& label : {QStringLiteral("Send feedback"), QStringLiteral("Settings"), QStringLiteral("Sign in")})
            EXPECT_TRUE(inside(label)) << label.toStdString() << " at " << size.height();
        for (int step = 0; step < 40; ++step) {
            QWheelEvent wheel(QPointF(120, 300), QPointF(120, 300), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(host.get(), &wheel);
            host->renderNow();
        }
        EXPECT_TRUE(inside(QStringLiteral("Command Mode"))) << size.height();
        EXPECT_TRUE(inside(QStringLiteral("Settings"))) << size.height();
    }
}

TEST_F(MainViewTest, TheAccountButtonOpensTheAccountPage)
{
    model->openSettings(SettingsPage::privacy);
    model->clearTarget();
    click(QStringLiteral("Your account"));
    ASSERT_TRUE(model->route().settings());
    EXPECT_EQ(*model->route().settings(), (SettingsRoute{SettingsPage::account}));
    for (const auto& [first, initial] : {std::pair{QString(), QStringLiteral("T")},
                                         std::pair{QStringLiteral("ana"), QStringLiteral("A")}})
        EXPECT_EQ(accountInitial(first), initial);
}

TEST_F(MainViewTest, TheLastOpenedModalOfThePrecedenceIsShownAndClosingRevealsTheNext)
{
    EXPECT_TRUE(shownModal().isEmpty());
    model->openSettings(SettingsPage::general);
    EXPECT_EQ(shownModal(), QStringLiteral("Settings"));
    model->reportProblem(dictation(1, 2));
    EXPECT_EQ(shownModal(), QStringLiteral("Report a problem"));
    // The report keeps its backdrop click; Escape closes it and shows the settings again.
    clickAt({1180, 1580});
    EXPECT_TRUE(model->reportTarget());
    host->key(Qt::Key_Escape, {});
    EXPECT_FALSE(model->reportTarget());
    EXPECT_EQ(shownModal(), QStringLiteral("Settings"));
    // Switching pages behind a modal keeps it.
    model->setSection(MainSection::insights);
    EXPECT_EQ(shownModal(), QStringLiteral("Settings"));
    // Only the settings close from the backdrop.
    clickAt({1180, 1580});
    EXPECT_EQ(model->route(), (Route{MainSection::insights}));
    EXPECT_TRUE(shownModal().isEmpty());
}

TEST_F(MainViewTest, ASetupTaskModalSitsBelowTheWindowsOwnModals)
{
    click(QStringLiteral("Add a name to Dictionary"));
    EXPECT_EQ(shownModal(), QStringLiteral("Teach Tovik a name"));
    EXPECT_EQ(shownTask, SetupTaskKind::dictionary);
    model->sendFeedback();
    EXPECT_EQ(shownModal(), QStringLiteral("Send feedback"));
    model->setReportTarget(std::nullopt);
    EXPECT_EQ(shownModal(), QStringLiteral("Teach Tovik a name"));
    host->key(Qt::Key_Escape, {});
    EXPECT_TRUE(shownModal().isEmpty());
    EXPECT_EQ(shownTask, std::nullopt);
}

TEST_F(MainViewTest, AToastShowsOverAnOpenModal)
{
    model->openSettings(SettingsPage::general);
    model->showToast({QStringLiteral("Copied"), design::SVGIcon::check()}, 2.4);
    const AccessibilityNode* toast = find(QStringLiteral("Copied"));
    ASSERT_TRUE(toast);
    EXPECT_EQ(shownModal(), QStringLiteral("Settings"));
}

TEST_F(MainViewTest, ARevealRequestWithoutAProfileOnlyClearsTheFlag)
{
    model->setSection(MainSection::insights);
    model->setRevealing(true);
    host->renderNow();
    host->renderNow();
    EXPECT_FALSE(model->revealing());
    EXPECT_EQ(model->section(), MainSection::insights);
    EXPECT_FALSE(TovikSettings::defaults().contains(SettingKeys::revealedProfile));
}

TEST_F(MainViewTest, ARevealRequestStoresTheKindAndGoesHome)
{
    TovikSettings::defaults().setInteger(SettingKeys::debugUnlockWords, 1);
    insertOverThreeDays(20);
    model->reload();
    ASSERT_TRUE(waitUntil([&] { return model->snapshot().profile.has_value(); }));
    // The chime's wait runs on a clock the test moves.
    VirtualClock clock;
    ScopedClock scoped(clock);
    model->setSection(MainSection::insights);
    model->setRevealing(true);
    host->renderNow();
    host->renderNow();
    EXPECT_FALSE(model->revealing());
    EXPECT_EQ(model->section(), MainSection::home);
    EXPECT_EQ(TovikSettings::defaults().string(SettingKeys::revealedProfile),
              ProfileKinds::rawValue(model->snapshot().profile->kind));
    // The home stage opens the profile card and counts its edition as seen, for good.
    StageMemory& memory = model->pages().stage;
    EXPECT_EQ(memory.cardOpen(), StageMemory::Fold::profile());
    EXPECT_TRUE(memory.state(StageMemory::Fold::profile()).unlockedAt.has_value());
    EXPECT_TRUE(TovikSettings::defaults().contains(QStringLiteral("stage.profile.unlockedAt")));
    EXPECT_EQ(TovikSettings::defaults().integer(SettingKeys::profileSeenEdition), memory.seenEdition().value_or(-1));
    // The chime comes as the card lands, 2.17 s later, in the voice of the kind.
    ASSERT_TRUE(model->home().profile.has_value());
    EXPECT_TRUE(FoldChime::hasPending());
    EXPECT_TRUE(chimes.empty());
    const auto after = [&](double seconds) {
        clock.advance(seconds);
        QCoreApplication::processEvents(); // the strike is posted to the main thread
        return !chimes.empty();
    };
    EXPECT_FALSE(after(2.12));
    ASSERT_TRUE(after(0.1));
    EXPECT_EQ(chimes[0].first, FoldChime::noteFor(model->home().profile->noteMIDI));
    EXPECT_EQ(chimes[0].second, FoldChime::voiceFor(model->snapshot().profile->kind));
}

TEST_F(MainViewTest, TheTopBarHoldsTheToolsOfItsSection)
{
    // clang-format off
    const struct { MainSection section; bool search; bool ranges; } cases[] = {
        {MainSection::history,    true,  false},
        {MainSection::insights,   false, true},
        {MainSection::home,       false, false},
        {MainSection::cabinet,    false, false},
        {MainSection::dictionary, false, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        model->setSection(c.section);
        const std::string name = MainSections::rawValue(c.section).toStdString();
        EXPECT_EQ(find(QStringLiteral("Search your dictations")) != nullptr, c.search) << name;
        EXPECT_EQ(find(QStringLiteral("Month")) != nullptr, c.ranges) << name;
        EXPECT_TRUE(find(QStringLiteral("Your account"))) << name;
    }
}

TEST_F(MainViewTest, TheRangeSwitchStoresTheRangeAndTheSearchFieldClearsItsText)
{
    model->setSection(MainSection::insights);
    EXPECT_TRUE(selected(QStringLiteral("Week"))); // nothing stored: the week
    click(QStringLiteral("Month"));
    EXPECT_EQ(insights().range(), InsightsRange::month);
    // The file is written on the settings' queue; once written the page reads the settings again.
    DefaultsStore::waitForWrites();
    QCoreApplication::processEvents();
    EXPECT_EQ(TovikSettings::defaults().string(QStringLiteral("insightsRange")), std::optional(QStringLiteral("Month")));
    EXPECT_TRUE(selected(QStringLiteral("Month")));
    // A range the page does not offer reads as the week.
    TovikSettings::defaults().setString(QStringLiteral("insightsRange"), QStringLiteral("Day"));
    EXPECT_EQ(insights().range(), InsightsRange::week);

    model->setSection(MainSection::history);
    EXPECT_FALSE(find(QStringLiteral("Clear search")));
    model->history().setSearch(QStringLiteral("deck"));
    click(QStringLiteral("Clear search"));
    EXPECT_TRUE(model->history().search().isEmpty());
}

TEST_F(MainViewTest, OnlyTheSettingsCloseFromTheBackdropAndEscapeClosesEachModal)
{
    const QDateTime month(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<bool()> isOpen;
    };
    const Case cases[] = {
        {"exhibition", [&] { model->setExhibition(GalleryShow{MonthRecap(month), {}}); },
         [&] { return model->exhibition().has_value(); }},
        {"practice", [&] { teach().open(PracticeLesson::rewrite, 0); }, [&] { return teach().practice().has_value(); }},
        {"first run", [&] { first().setOpen(true); }, [&] { return first().open(); }},
    };
    for (const Case& c : cases) {
        c.open();
        EXPECT_FALSE(shownModal().isEmpty()) << c.name;
        clickAt({1180, 1580});
        EXPECT_TRUE(c.isOpen()) << c.name;
        escape();
        EXPECT_FALSE(c.isOpen()) << c.name;
        EXPECT_TRUE(shownModal().isEmpty()) << c.name;
    }
    model->openSettings(SettingsPage::general);
    clickAt({1180, 1580});
    EXPECT_FALSE(model->route().settings());
}

TEST_F(MainViewTest, TheWindowsModalsTakePrecedenceInTheirOrderAndClosingShowsTheNext)
{
    const QDateTime month(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
    account.setStateForPreview(Account::State::signedOut);
    // The settings panel and the invite sheet are two targets of the route: one at a time.
    for (const bool invite : {false, true}) {
        if (invite)
            model->openInvite();
        else
            model->openSettings(SettingsPage::privacy);
        model->sendFeedback();
        model->setExhibition(GalleryShow{MonthRecap(month), {}});
        teach().open(PracticeLesson::ask, 0);
        first().setOpen(true);
        const QStringList shownInOrder =
            invite ? QStringList{QStringLiteral("How would you like\nto use Tovik first?"), QStringLiteral("Ask about any text"),
                                 QStringLiteral("Exhibition"), QStringLiteral("Invite a friend"), QStringLiteral("Send feedback")}
                   : QStringList{QStringLiteral("How would you like\nto use Tovik first?"), QStringLiteral("Ask about any text"),
                                 QStringLiteral("Exhibition"), QStringLiteral("Send feedback"), QStringLiteral("Settings")};
        for (const QString& title : shownInOrder) {
            EXPECT_EQ(shownModal(), title) << (invite ? "invite" : "settings");
            escape();
        }
        EXPECT_TRUE(shownModal().isEmpty());
    }
}

TEST_F(MainViewTest, ThePracticeModalIsRebuiltForEachLessonAndTheExhibitionClosesItself)
{
    teach().open(PracticeLesson::dictate, 0);
    EXPECT_EQ(shownModal(), QStringLiteral("Hold Right Super and talk"));
    teach().open(PracticeLesson::saved, 0);
    EXPECT_EQ(shownModal(), QStringLiteral("Name a command once"));
    teach().setPractice(std::nullopt);

    model->setExhibition(GalleryShow{MonthRecap(QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC)), {}});
    click(QStringLiteral("Close the gallery"));
    EXPECT_FALSE(model->exhibition().has_value());
}

TEST_F(MainViewTest, ThePosterViewersFollowTheirOwnModelsWithoutRedrawingTheWindow)
{
    // What a change asks of a shown host: the frames it paints on its own, and whether the
    // window was told to build again.
    int windowChanges = 0;
    QObject::connect(model.get(), &MainModel::changed, [&windowChanges] { ++windowChanges; });
    const auto framesAfter = [](ViewHost& shown, const std::function<void()>& change) {
        int frames = 0;
        const auto counted = QObject::connect(&shown, &ViewHost::rendered, [&frames] { ++frames; });
        change();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QObject::disconnect(counted);
        return frames;
    };
    const QDateTime march(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
    // The history's first load announces itself to the whole window: it ends first.
    ASSERT_TRUE(waitLoaded());
    host->show();
    model->setExhibition(GalleryShow{MonthRecap(march), {}});
    host->renderNow();
    ASSERT_TRUE(findAccessible(host->accessibilityTree(), QStringLiteral("Close the gallery")));
    windowChanges = 0;
    // Closed in its own model, the viewer goes in the next frame.
    EXPECT_GE(framesAfter(*host, [&] { model->pages().gallery.close(); }), 1);
    EXPECT_FALSE(findAccessible(host->accessibilityTree(), QStringLiteral("Close the gallery")));
    EXPECT_EQ(windowChanges, 0);
    model->setExhibition(std::nullopt);

    model->setWrapped(MonthRecap(march));
    QList<SheetPanel*> open = sheets();
    ASSERT_EQ(open.size(), 1);
    ViewHost& recapHost = open[0]->host();
    recapHost.show();
    recapHost.renderNow();
    const QString first = model->pages().recap.caption();
    ASSERT_TRUE(findAccessible(recapHost.accessibilityTree(), first));
    windowChanges = 0;
    EXPECT_GE(framesAfter(recapHost, [&] { model->pages().recap.go(1); }), 1);
    ASSERT_NE(model->pages().recap.caption(), first);
    EXPECT_TRUE(findAccessible(recapHost.accessibilityTree(), model->pages().recap.caption()));
    EXPECT_EQ(windowChanges, 0);
}

TEST_F(MainViewTest, AFirstRunCardStillOwedOpensWhenTheWindowShowsAndClosingSettlesIt)
{
    const QString pending = QStringLiteral("firstRunModalPending");
    TovikSettings::defaults().setBool(pending, true);
    makeHost();
    EXPECT_TRUE(first().open());
    EXPECT_EQ(shownModal(), QStringLiteral("How would you like\nto use Tovik first?"));
    escape();
    EXPECT_FALSE(first().open());
    EXPECT_FALSE(TovikSettings::defaults().boolean(pending));
    // Not owed: a new window shows nothing.
    makeHost();
    EXPECT_FALSE(first().open());
}

TEST_F(MainViewTest, AnInviteResultShowsOnceForSixSecondsAndAHeldOneAtOnce)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    account.setInviteResultForPreview(QStringLiteral("Your friend's invite worked."));
    makeHost(); // held before the window shows
    ASSERT_TRUE(model->toast().has_value());
    const auto after = [&](double seconds) {
        clock.advance(seconds);
        QCoreApplication::processEvents();
        return model->toast().has_value();
    };
    EXPECT_TRUE(after(5.9));
    EXPECT_FALSE(after(0.2)); // six seconds, not the usual 2.4
    account.setInviteResultForPreview(QStringLiteral("Your friend's invite worked."));
    host->renderNow();
    host->renderNow();
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_EQ(model->toast()->text, QStringLiteral("Your friend's invite worked."));
    EXPECT_EQ(model->toast()->icon, design::SVGIcon::invite());
    EXPECT_FALSE(account.inviteResult().has_value());
    EXPECT_TRUE(find(QStringLiteral("Your friend's invite worked.")));

    // The same text again shows again; none shows nothing.
    model->showToast({QStringLiteral("Copied"), design::SVGIcon::check()}, 60);
    account.setInviteResultForPreview(QStringLiteral("Your friend's invite worked."));
    host->renderNow();
    host->renderNow();
    EXPECT_EQ(model->toast()->text, QStringLiteral("Your friend's invite worked."));
    model->showToast({QStringLiteral("Copied"), design::SVGIcon::check()}, 60);
    account.setInviteResultForPreview(std::nullopt);
    host->renderNow();
    host->renderNow();
    EXPECT_EQ(model->toast()->text, QStringLiteral("Copied"));
}

TEST_F(MainViewTest, TheRecapTalkerIsTheCurrentKindOnlyOnceAProfileWasRevealed)
{
    EXPECT_EQ(recapTalker(*model), std::nullopt);
    TovikSettings::defaults().setInteger(SettingKeys::debugUnlockWords, 1);
    insertOverThreeDays(20);
    model->reload();
    ASSERT_TRUE(waitUntil([&] { return model->snapshot().profile.has_value(); }));
    EXPECT_EQ(recapTalker(*model), std::nullopt);
    TovikSettings::defaults().setString(SettingKeys::revealedProfile, QStringLiteral("Not a kind"));
    EXPECT_EQ(recapTalker(*model), std::nullopt);
    // Any revealed kind: the one named is the current one.
    const InsightsProfile::Kind current = model->snapshot().profile->kind;
    const InsightsProfile::Kind other =
        current == InsightsProfile::Kind::diplomat ? InsightsProfile::Kind::sprinter : InsightsProfile::Kind::diplomat;
    TovikSettings::defaults().setString(SettingKeys::revealedProfile, ProfileKinds::rawValue(other));
    EXPECT_EQ(recapTalker(*model), current);
}

TEST_F(MainViewTest, TheRecapAndWhyOpenAsSheetsThatTheSystemCanClose)
{
    EXPECT_TRUE(sheets().isEmpty());
    model->setWrapped(MonthRecap(QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC)));
    QList<SheetPanel*> open = sheets();
    ASSERT_EQ(open.size(), 1);
    open[0]->host().renderNow();
    const AccessibilityNode* close = findAccessible(open[0]->host().accessibilityTree(), QStringLiteral("Done"));
    ASSERT_TRUE(close);
    EXPECT_TRUE(findAccessible(open[0]->host().accessibilityTree(), QStringLiteral("Next room")));
    // The tree is rebuilt by each pointer event: keep the point, not the node.
    const QPointF at = close->frame.center();
    open[0]->host().pointerMove(at);
    open[0]->host().pointerPress(at);
    open[0]->host().pointerRelease(at);
    EXPECT_FALSE(model->wrapped().has_value());
    EXPECT_TRUE(sheets().isEmpty());

    // Without a profile the why sheet opens empty; Escape is the system closing it.
    model->setShowWhy(true);
    open = sheets();
    ASSERT_EQ(open.size(), 1);
    open[0]->host().renderNow();
    EXPECT_TRUE(open[0]->host().accessibilityTree().children.empty());
    QKeyEvent escapeKey(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&open[0]->host(), &escapeKey);
    EXPECT_FALSE(model->showWhy());
    EXPECT_TRUE(sheets().isEmpty());
}

TEST_F(MainViewTest, TheWindowIsNeverSmallerThanNineFortyBySixForty)
{
    host->resize(600, 400);
    host->renderNow();
    EXPECT_GE(host->placed().frame.width(), 940);
    EXPECT_GE(host->placed().frame.height(), 640);
    MainWindow window(store, account, actions);
    EXPECT_EQ(window.window().minimumSize(), QSize(940, 640));
}

TEST_F(MainViewTest, TheInvitePageOpensOverTheWindowAndKeepsItsBackdrop)
{
    account.setStateForPreview(Account::State::signedOut);
    int signIns = 0;
    actions.onSignIn = [&] { ++signIns; };
    model->openInvite();
    EXPECT_EQ(shownModal(), QStringLiteral("Invite a friend"));
    // Shown, it read the account: signed out, it offers sign-in through the window's action.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("Sign in to get your own link.")) != nullptr; }));
    clickAt({1180, 1580});
    EXPECT_TRUE(model->route().invite());
    host->key(Qt::Key_Escape, {});
    EXPECT_FALSE(model->route().invite());
    EXPECT_TRUE(shownModal().isEmpty());

    // Its sign-in button starts the window's sign-in and closes it.
    model->openInvite();
    const AccessibilityNode* modal = nullptr;
    std::function<void(const AccessibilityNode&)> walk = [&](const AccessibilityNode& n) {
        if (hasTrait(n.traits, Trait::Modal))
            modal = &n;
        for (const AccessibilityNode& c : n.children)
            walk(c);
    };
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("Sign in to get your own link.")) != nullptr; }));
    const AccessibilityNode tree = host->accessibilityTree();
    walk(tree);
    ASSERT_TRUE(modal);
    const AccessibilityNode* signIn = findAccessible(*modal, QStringLiteral("Sign in"));
    ASSERT_TRUE(signIn);
    clickAt(signIn->frame.center());
    EXPECT_EQ(signIns, 1);
    EXPECT_FALSE(model->route().invite());
}

TEST_F(MainViewTest, CopyingTheInviteLinkUsesTheWindowsClipboardAndToast)
{
    scenario.invite.load = InviteView::Load::loaded(ReferralInfo::make(QStringLiteral("TVK4M2QX"), std::nullopt, 2));
    host.reset();
    makeModel();
    makeHost();
    const QString link = ReferralInfo::make(QStringLiteral("TVK4M2QX"), std::nullopt, 2).link.toString(QUrl::FullyEncoded);
    model->openInvite();
    click(QStringLiteral("Copy"));
    EXPECT_EQ(clipboard.plainText(), std::optional<QString>(link));
    EXPECT_TRUE(find(QStringLiteral("Link copied")));
    EXPECT_EQ(shownModal(), QStringLiteral("Invite a friend"));
}

// In a short window (1280 x 800 less the menu bar) the sidebar's sections stand whole above
// the "Not signed in" card, which covers none of their rows; shorter still, they scroll.
TEST_F(MainViewTest, TheSignInNoticeCoversNoSectionRowInAShortWindow)
{
    account.setStateForPreview(Account::State::signedOut);
    for (const int height : {900, 800, 770, 750}) {
        host->resize(1280, height);
        const AccessibilityNode* notice = find(QStringLiteral("Not signed in"));
        const AccessibilityNode* row = find(QStringLiteral("Command Mode"));
        ASSERT_TRUE(notice && row) << height;
        // The card's title stands 16 points inside its edge.
        EXPECT_LE(row->frame.bottom(), notice->frame.top() - 16) << height;
    }
}

TEST_F(MainViewTest, SignedOutShowsTheSignInNoticeAndNoInviteRow)
{
    account.setStateForPreview(Account::State::signedOut);
    int signIns = 0;
    actions.onSignIn = [&] { ++signIns; };
    EXPECT_FALSE(find(QStringLiteral("Invite a friend")));
    ASSERT_TRUE(find(QStringLiteral("Not signed in")));
    click(QStringLiteral("Sign in"));
    EXPECT_EQ(signIns, 1);

    account.setPreviewing(true);
    account.setStateForPreview(Account::State::active);
    EXPECT_TRUE(find(QStringLiteral("Invite a friend")));
    EXPECT_FALSE(find(QStringLiteral("Not signed in")));
}

TEST_F(MainViewTest, UpdateNoticesSayWhatTheUpdaterHas)
{
    EXPECT_FALSE(find(QStringLiteral("Update ready")));
    updater->setState(Updater::State::ready(42));
    ASSERT_TRUE(find(QStringLiteral("Build 42 is downloaded and checked. Restarting takes a second.")));
    click(QStringLiteral("Restart to update")); // no restart handler: nothing happens
    int restarts = 0;
    updater->onRestartRequested = [&] { ++restarts; };
    click(QStringLiteral("Restart to update"));
    EXPECT_EQ(restarts, 1);
    // The reason shows as the notice's tooltip, in this desktop's reading.
    updater->setState(Updater::State::manual(42, QStringLiteral("Apple hasn't notarized the update: no countersignature")));
    EXPECT_TRUE(find(QStringLiteral("Update available")));
    const AccessibilityNode* notice = find(QStringLiteral("Build 42 is out. Get it from the download page."));
    ASSERT_TRUE(notice);
    EXPECT_EQ(host->tooltipAt(notice->frame.center()),
              QStringLiteral("The release key hasn't countersigned the update: no countersignature"));
    click(QStringLiteral("Download"));
    EXPECT_EQ(opened.size(), 1);
    updater->setState(Updater::State::downloading(43));
    EXPECT_FALSE(find(QStringLiteral("Update available")));
}

} // namespace
} // namespace tovik::test

namespace tovik::test {
namespace {

TEST_F(MainViewTest, TheCabinetPicksASealSwitchesTabsAndTakesATabRequest)
{
    insert(dictation(30, 12));
    model->reload();
    ASSERT_TRUE(waitLoaded());
    model->setSection(MainSection::cabinet);
    host->renderNow();
    CabinetModel& cabinet = model->pages().cabinet;
    ASSERT_TRUE(waitUntil([&] { return cabinet.loaded(); }));
    EXPECT_TRUE(selected(QStringLiteral("Seals")));

    click(QStringLiteral("The Hundredth"));
    EXPECT_EQ(cabinet.selected(), QStringLiteral("hundredth"));
    EXPECT_TRUE(find(QStringLiteral("How far along")));

    click(QStringLiteral("Shelf"));
    EXPECT_EQ(cabinet.tab(), QStringLiteral("Shelf"));
    EXPECT_TRUE(find(Milestones::shelf().first().title + QStringLiteral(", next")));
    // Back on the seals the pick is kept.
    click(QStringLiteral("Seals"));
    EXPECT_EQ(cabinet.selected(), QStringLiteral("hundredth"));

    // Another part of the program asks for the timeline: taken once, then cleared.
    model->go({MainSection::cabinet, PageTab{QStringLiteral("Timeline")}});
    ASSERT_TRUE(waitUntil([&] {
        find(QStringLiteral("Cabinet"));
        return cabinet.tab() == QStringLiteral("Timeline");
    }));
    EXPECT_FALSE(model->route().tab());
}

} // namespace
} // namespace tovik::test
