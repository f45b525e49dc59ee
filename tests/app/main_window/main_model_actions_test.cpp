#include "main_model_fixture.h"

#include "app/pipeline/app_notifications.h"
#include "core/concurrency/virtual_clock.h"
#include "core/log/log.h"
#include "core/seals/badge_book.h"
#include "core/store/sqlite_connection.h"
#include "ui/text/text_layout.h"

#include <QElapsedTimer>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tovik::test {
namespace {

class MainModelActionsTest : public MainModelTest {
protected:
    void SetUp() override
    {
        MainModelTest::SetUp();
        scoped.emplace(clock);
        connection = QObject::connect(&AppNotifications::shared(), &AppNotifications::posted,
                                      [this](const QString& name) { posted.append(name); });
    }
    void TearDown() override
    {
        QObject::disconnect(connection);
        Log::setOnError({});
        MainModelTest::TearDown();
        scoped.reset();
    }
    // Moves virtual time on and lets the main thread run what fell due.
    void advance(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::processEvents();
    }
    QString toastText() const { return model->toast() ? model->toast()->text : QString(); }

    VirtualClock clock;
    std::optional<ScopedClock> scoped;
    QMetaObject::Connection connection;
    QStringList posted;
};

TEST_F(MainModelActionsTest, ALaterToastStaysForItsOwnFullDuration)
{
    MainModel& m = makeModel();
    m.showToast({QStringLiteral("One"), design::SVGIcon::check()}, 2.4);
    advance(1.0);
    m.showToast({QStringLiteral("Two"), design::SVGIcon::check()}, 2.4);
    EXPECT_EQ(toastText(), QStringLiteral("Two"));
    advance(1.5); // the first toast's hiding would have run here
    EXPECT_EQ(toastText(), QStringLiteral("Two"));
    advance(1.0);
    EXPECT_FALSE(m.toast());
}

// The window opens on another page without reading History's list; its first visit reads it.
TEST_F(MainModelActionsTest, TheHistoryRowsAreReadOnTheFirstVisitNotWithTheWindow)
{
    for (int i = 1; i <= 3; ++i)
        insert(dictation(i, 3));
    MainModel& m = makeModel();
    ASSERT_NE(m.section(), MainSection::history);
    advance(60);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m.history().forgotten());
    EXPECT_TRUE(m.history().items().isEmpty());
    EXPECT_FALSE(m.history().complete());

    m.setSection(MainSection::history);
    EXPECT_TRUE(waitUntil([&] { return m.history().complete() && m.history().items().size() == 3; }));
}

// The history page's rows are the window's largest holding: they go a while after the
// page is left, and come back with its next visit.
TEST_F(MainModelActionsTest, TheHistoryRowsGoAWhileAfterThePageIsLeftAndComeBackOnTheNextVisit)
{
    for (int i = 1; i <= 60; ++i) // more than a first page
        insert(dictation(i, 3));
    MainModel& m = makeModel();
    m.setSection(MainSection::history);
    ASSERT_TRUE(waitUntil([&] { return m.history().items().size() == 60; }));

    // A glance elsewhere keeps them.
    m.setSection(MainSection::insights);
    advance(1);
    m.setSection(MainSection::history);
    advance(60);
    EXPECT_EQ(m.history().items().size(), 60);

    // A longer stay away lets go of them (but a first page and its counts for the return's
    // first frame), and a saved dictation does not read them again: what stayed goes too.
    m.setSection(MainSection::cabinet);
    m.setSection(MainSection::style); // moving on between other pages keeps the first wait
    advance(25);
    EXPECT_TRUE(m.history().forgotten());
    EXPECT_GT(m.history().items().size(), 0);
    EXPECT_LT(m.history().items().size(), 60);
    EXPECT_EQ(m.history().counts(), (HistoryModel::Counts{60, 0}));
    insert(dictation(0, 5));
    AppNotifications::shared().post(AppNotifications::dictationSaved);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m.history().forgotten());
    EXPECT_TRUE(m.history().items().isEmpty());
    EXPECT_TRUE(m.history().listing()->rows.empty());
    EXPECT_FALSE(m.history().counts());

    m.setSection(MainSection::history);
    EXPECT_TRUE(waitUntil([&] { return m.history().complete() && m.history().items().size() == 61; }));
    EXPECT_EQ(m.history().counts(), (HistoryModel::Counts{61, 0}));
}

// What the pages left laid out stays while the window is open: a return to a page shapes
// none of its texts again (they go with the window's drawing caches when it closes).
TEST_F(MainModelActionsTest, ThePagesLeftKeepTheirTextLayoutsWhileTheWindowIsOpen)
{
    MainModel& m = makeModel();
    ui::Environment env;
    env.font = ui::Font::system(14);
    const ui::StyledText left(QStringLiteral("Laid out by the page left")), shown(QStringLiteral("Laid out by the page shown"));
    ui::TextLayout::make(left, env, std::nullopt, std::nullopt);
    m.setSection(MainSection::insights);
    ui::TextLayout::make(shown, env, std::nullopt, std::nullopt);
    advance(25);
    QCoreApplication::processEvents();
    EXPECT_NE(ui::TextLayout::kept(left, env, std::nullopt, std::nullopt), nullptr);
    EXPECT_NE(ui::TextLayout::kept(shown, env, std::nullopt, std::nullopt), nullptr);
}

TEST_F(MainModelActionsTest, CopyPutsPlainTextOnTheClipboardEvenWhenEmpty)
{
    MainModel& m = makeModel();
    clipboard.foreignWriteText(QStringLiteral("old"));
    for (const QString& text : {QStringLiteral("Hello there"), QString()}) {
        m.copy(text);
        ASSERT_EQ(clipboard.items().size(), 1);
        ASSERT_EQ(clipboard.items().first().size(), 1);
        EXPECT_EQ(clipboard.items().first().first().type, platform::ClipboardTypes::plainText);
        EXPECT_EQ(clipboard.items().first().first().data, text.toUtf8());
        EXPECT_EQ(toastText(), QStringLiteral("Copied"));
    }
}

TEST_F(MainModelActionsTest, DeletingAnUnstoredRecordDoesNothing)
{
    MainModel& m = makeModel();
    ASSERT_TRUE(waitLoaded());
    m.deleteDictation(dictation(1, 3), true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m.toast());
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(MainModelActionsTest, ADryRunDeletionShowsTheToastAndDeletesNothing)
{
    scenario.dryRun = true;
    const DictationRecord stored = store->insert(dictation(1, 3));
    MainModel& m = makeModel();
    ASSERT_TRUE(waitLoaded());
    m.deleteDictation(stored, true);
    EXPECT_EQ(toastText(), QStringLiteral("Deleted"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(store->record(*stored.id));
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(MainModelActionsTest, ADeletionReportsDeletedOnlyOnceTheRecordIsGone)
{
    const DictationRecord stored = store->insert(dictation(1, 3));
    MainModel& m = makeModel();
    ASSERT_TRUE(waitLoaded());
    std::optional<DictationRecord> told;
    m.onDeleted = [&](const DictationRecord& r) { told = r; };
    m.deleteDictation(stored, true);
    EXPECT_FALSE(m.toast()); // nothing said before the store answers
    ASSERT_TRUE(waitUntil([&] { return told.has_value(); }));
    EXPECT_EQ(told->id, stored.id);
    EXPECT_FALSE(store->record(*stored.id));
    EXPECT_EQ(toastText(), QStringLiteral("Deleted"));
    EXPECT_EQ(m.toast()->icon, design::SVGIcon::trash());
    EXPECT_EQ(posted, QStringList{AppNotifications::dictationSaved});
}

TEST_F(MainModelActionsTest, ARefusedDeletionSaysSoLogsAndStillReloads)
{
    const DictationRecord stored = store->insert(dictation(1, 3));
    MainModel& m = makeModel();
    ASSERT_TRUE(waitLoaded());
    // The dictation can be read but not deleted: its candidates' table is gone.
    store->db().write([](Connection& c) { c.execute("DROP TABLE dictionaryCandidate"); });
    QStringList logged;
    Log::setOnError([&](const QString& text) { logged.append(text); });
    bool told = false;
    m.onDeleted = [&](const DictationRecord&) { told = true; };
    m.deleteDictation(stored, true);
    ASSERT_TRUE(waitUntil([&] { return !posted.isEmpty(); }));
    EXPECT_EQ(toastText(), QStringLiteral("Couldn't delete it. Try again in a moment."));
    EXPECT_NE(m.toast()->icon, design::SVGIcon::check());
    EXPECT_FALSE(told);
    ASSERT_EQ(logged.size(), 1);
    const QString start = QStringLiteral("Delete dictation %1: ").arg(*stored.id);
    EXPECT_TRUE(logged.first().startsWith(start)) << logged.first().toStdString();
    EXPECT_EQ(posted, QStringList{AppNotifications::dictationSaved});
}

TEST_F(MainModelActionsTest, DeletingTheDictationThatEarnedASealKeepsTheSeal)
{
    MainModel& m = makeModel();
    ASSERT_TRUE(waitLoaded());
    // Stored after the load, so only the deletion's own evaluation can see it.
    const DictationRecord stored = store->insert(dictation(1, 5));
    bool deleted = false;
    m.onDeleted = [&](const DictationRecord&) { deleted = true; };
    m.deleteDictation(stored, true);
    ASSERT_TRUE(waitUntil([&] { return deleted; }));
    const BadgeBook book = BadgeBook::load(TovikSettings::defaults());
    EXPECT_FALSE(book.earned.isEmpty());
    EXPECT_FALSE(store->record(*stored.id));
}

TEST_F(MainModelActionsTest, OpenersSetTheirRoutes)
{
    MainModel& m = makeModel();
    m.setSection(MainSection::history);
    m.openSettings(SettingsPage::privacy);
    m.openSettings(SettingsPage::account);
    EXPECT_EQ(m.route(), (Route{MainSection::history, SettingsRoute{SettingsPage::account}}));

    m.openInvite(); // with the panel open: its own invite modal
    EXPECT_FALSE(m.route().invite());
    EXPECT_EQ(m.route(), (Route{MainSection::history, SettingsRoute{SettingsPage::account, SettingsModal::invite}}));
    m.clearTarget();
    m.openInvite();
    EXPECT_EQ(m.route(), (Route{MainSection::history, InviteRoute{}}));

    const DictationRecord record = dictation(1, 2);
    m.reportProblem(record);
    ASSERT_TRUE(m.reportTarget());
    EXPECT_EQ(m.reportTarget()->dictation, record);
    m.sendFeedback();
    EXPECT_FALSE(m.reportTarget()->dictation);

    m.setNewBadges({BadgeState{Badge{QStringLiteral("first")}, QDateTime::currentDateTimeUtc()}});
    m.showSeals();
    EXPECT_TRUE(m.newBadges().isEmpty());
    EXPECT_EQ(m.route(), (Route{MainSection::cabinet, PageTab{QStringLiteral("Seals")}}));
}

// Going to a section keeps a panel open over the page and drops what the page left was
// asked to open.
TEST_F(MainModelActionsTest, ASectionChangeKeepsAPanelAndDropsAPageTarget)
{
    const struct {
        const char* name;
        std::optional<RouteTarget> before;
        std::optional<RouteTarget> after;
    } cases[] = {
        {"settings", SettingsRoute{SettingsPage::pill, SettingsModal::language}, SettingsRoute{SettingsPage::pill, SettingsModal::language}},
        {"invite", InviteRoute{}, InviteRoute{}},
        {"tab", PageTab{QStringLiteral("Seals")}, std::nullopt},
        {"library editor", LibraryRequest::fixWord, std::nullopt},
        {"nothing", std::nullopt, std::nullopt},
    };
    MainModel& m = makeModel();
    for (const auto& c : cases) {
        m.go({MainSection::cabinet, c.before});
        int changes = 0;
        const auto counted = QObject::connect(&m, &MainModel::changed, [&changes] { ++changes; });
        m.setSection(MainSection::dictionary);
        QObject::disconnect(counted);
        EXPECT_EQ(m.route(), (Route{MainSection::dictionary, c.after})) << c.name;
        EXPECT_EQ(changes, 1) << c.name;
    }
}

TEST_F(MainModelActionsTest, TheProfileRevealStartsOnlyWhenAProfileWasNeverRevealed)
{
    struct Case {
        bool profile;
        std::optional<QString> stored;
        bool reveals;
    };
    const Case cases[] = {
        {false, std::nullopt, false},
        {true, QStringLiteral("Diplomat"), false},
        {true, QStringLiteral("diplomat?"), true},
        {true, std::nullopt, true},
    };
    for (const Case& c : cases) {
        TovikSettings::defaults().removePersistentDomain();
        if (c.stored)
            TovikSettings::defaults().setString(SettingKeys::revealedProfile, *c.stored);
        if (c.profile)
            TovikSettings::defaults().setInteger(SettingKeys::debugUnlockWords, 1);
        store = std::make_shared<DictationStore>();
        insertOverThreeDays(20);
        MainModel& m = makeModel();
        ASSERT_TRUE(waitLoaded());
        ASSERT_EQ(m.snapshot().profile.has_value(), c.profile);
        m.openProfileReveal();
        EXPECT_EQ(m.route(), (Route{MainSection::insights, PageTab{QStringLiteral("Your voice")}}));
        EXPECT_EQ(m.revealing(), c.reveals) << c.stored.value_or(QStringLiteral("-")).toStdString();
    }
}

TEST_F(MainModelActionsTest, PuttingOffASuggestionRemovesEverySpellingOfTheWord)
{
    const auto suggestion = [](const QString& word) {
        return DictionarySuggestions::Suggestion{word, word, 2, QDateTime::currentDateTimeUtc()};
    };
    scenario.window.suggestions = QList<DictionarySuggestions::Suggestion>{
        suggestion(QStringLiteral("brelvik")), suggestion(QStringLiteral("BRELVIK")), suggestion(QStringLiteral("Orlin"))};
    MainModel& m = makeModel();
    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(m.suggestions().size(), 3);
    m.putOff(suggestion(QStringLiteral("Brelvik")));
    ASSERT_EQ(m.suggestions().size(), 1);
    EXPECT_EQ(m.suggestions().first().word, QStringLiteral("Orlin"));
    EXPECT_TRUE(TovikSettings::suggestionsPutOff().isEmpty()); // not remembered under the QA list
}

TEST_F(MainModelActionsTest, FirstNameIsTheFirstWordOfTheFullName)
{
    MainModel& m = makeModel();
    for (const auto& [full, first] : {std::pair{QStringLiteral("  Tamsel  Orlin"), QStringLiteral("Tamsel")},
                                      std::pair{QString(), QString()},
                                      std::pair{QStringLiteral("Ana"), QStringLiteral("Ana")}}) {
        fullName = full;
        EXPECT_EQ(m.firstName(), first);
    }
}

TEST_F(MainModelActionsTest, GalleryContextOffersTheNextEditionOnlyForTheOneReached)
{
    insert(dictation(30, 4500)); // edition 2, opened at 4,000 words
    MainModel& m = makeModel();
    ASSERT_TRUE(waitLoaded());
    const GalleryContext current = m.galleryContext(4000);
    EXPECT_EQ(current.next, 7000);
    EXPECT_EQ(current.wordsToGo, 2500);
    EXPECT_EQ(current.name, QStringLiteral("Tamsel"));
    EXPECT_FALSE(current.talker); // never revealed

    const GalleryContext older = m.galleryContext(2000);
    EXPECT_FALSE(older.next);
    EXPECT_FALSE(older.wordsToGo);
    EXPECT_FALSE(older.from); // the first edition has none before it
    EXPECT_FALSE(older.moveLine);
}

TEST_F(MainModelActionsTest, RevokedPermissionsShowWithinTheRefreshPeriod)
{
    std::atomic<int> checks{0};
    MainModel::Services s = services();
    s.microphoneAuthorized = [&] {
        ++checks;
        return microphone.load();
    };
    model = std::make_unique<MainModel>(store, account, s);
    MainModel& m = *model;
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(m.permissionsGranted());
    microphone = false;
    advance(3.0);
    ASSERT_TRUE(waitUntil([&] { return !m.permissionsGranted(); }));

    // An unchanged state announces nothing.
    int changes = 0;
    QObject::connect(&m, &MainModel::changed, [&] { ++changes; });
    const int before = checks;
    ASSERT_TRUE(clock.waitForTimers(1));
    advance(3.0);
    ASSERT_TRUE(waitUntil([&] { return checks > before; }));
    waitUntil([] { return false; }, std::chrono::milliseconds(200)); // lets a wrong announcement arrive
    EXPECT_EQ(changes, 0);
}

// Holds a piece of the model's background work inside a service call until its owner is
// gone (or, when the owner waits for the work, for a while): the call then tells whether it
// went on after the owner.
struct WorkGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false, entered = false, open = false, ownerGone = false, calledAfterOwner = false, finished = false;

    void arm()
    {
        std::lock_guard lock(mutex);
        armed = true;
    }
    // The service call's side.
    void pass()
    {
        std::unique_lock lock(mutex);
        if (!armed)
            return;
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
        calledAfterOwner = ownerGone;
        finished = true;
    }
    // The test's side: waits for the work to be inside, ends the owner, lets the work go.
    void endOwnerWhileInside(const std::function<void()>& endOwner)
    {
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
        }
        std::thread opener([this] {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return ownerGone; });
            open = true;
            changed.notify_all();
        });
        endOwner();
        {
            std::lock_guard lock(mutex);
            ownerGone = true;
            changed.notify_all();
        }
        opener.join();
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return finished; }));
    }
};

// The services' owner goes right after the model (as the fixture does): a check still
// running would call into freed memory.
TEST_F(MainModelActionsTest, APermissionCheckUnderWayEndsBeforeTheModel)
{
    auto gate = std::make_shared<WorkGate>();
    MainModel::Services s = services();
    s.accessibilityTrusted = [gate] {
        gate->pass();
        return true;
    };
    model = std::make_unique<MainModel>(store, account, s);
    ASSERT_TRUE(waitLoaded());
    gate->arm();
    model->refreshPermissions();
    gate->endOwnerWhileInside([&] { model.reset(); });
    EXPECT_FALSE(gate->calledAfterOwner);
}

// A load still computing when the model goes (the window closed, or the program quitting,
// whose statics end next) is stopped and waited for, never left running.
TEST_F(MainModelActionsTest, ALoadUnderWayEndsBeforeTheModel)
{
    auto gate = std::make_shared<WorkGate>();
    gate->arm();
    MainModel::Services s = services();
    s.loadComputed = [gate](quint64) { gate->pass(); };
    model = std::make_unique<MainModel>(store, account, s);
    gate->endOwnerWhileInside([&] { model.reset(); });
    EXPECT_FALSE(gate->calledAfterOwner);
}

TEST_F(MainModelActionsTest, AnExhibitionThatCannotOpenSaysWhyAndOnlyTheNewestRequestCounts)
{
    // 2,400 words: The 2,000 has a stretch, The 4,000 is not reached yet.
    for (int i = 0; i < 12; ++i)
        insert(dictation(30 + i, 200));
    MainModel& m = makeModel();
    ASSERT_TRUE(waitLoaded());

    m.openExhibition(4000);
    ASSERT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_EQ(toastText(), QStringLiteral("The 4,000 opens once you've said 4,000 words."));
    EXPECT_FALSE(m.exhibition());

    // Two requests in flight: the older one that would open never shows.
    m.showToast({QStringLiteral("-"), design::SVGIcon::check()}, 60);
    m.openExhibition(2000);
    m.openExhibition(4000);
    ASSERT_TRUE(waitUntil([&] { return toastText().startsWith(QStringLiteral("The 4,000")); }));
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(m.exhibition());

    m.openExhibition(2000);
    ASSERT_TRUE(waitUntil([&] { return m.exhibition().has_value(); }));
    EXPECT_EQ(m.exhibition()->recap.span->to, 2000);
    EXPECT_EQ(m.pages().gallery.title(), QStringLiteral("The 2,000"));

    // A history that cannot be read is said so, not taken for an empty one.
    m.setExhibition(std::nullopt);
    EXPECT_FALSE(m.pages().gallery.show());
    store->db().write([](Connection& c) { c.execute("DROP TABLE dictation"); });
    m.openExhibition(2000);
    ASSERT_TRUE(waitUntil([&] { return toastText().startsWith(QStringLiteral("Couldn't open")); }));
    EXPECT_EQ(toastText(), QStringLiteral("Couldn't open The 2,000: your history couldn't be read."));
    EXPECT_FALSE(m.exhibition());
}

} // namespace
} // namespace tovik::test
