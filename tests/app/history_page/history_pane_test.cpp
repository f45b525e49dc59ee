#include "app/history_page/command_detail.h"
#include "app/history_page/history_model.h"
#include "app/history_page/history_pane.h"
#include "app/history_page/history_scenario.h"
#include "app/history_page/history_search_field.h"
#include "app/history_page/what_you_said_view.h"
#include "app/components/modal_presentation.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "ui/access/accessibility.h"
#include "ui/host/panels.h"
#include "ui/host/popup_presenter.h"
#include "ui/host/view_host.h"
#include "ui/host/window_shape.h"
#include "ui/render/damage.h"
#include "ui/render/fast_paths.h"

#include "support/test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace tovik::ui;

// The page hosted in a window over two dictations and a command, reading synchronously.
struct Pane : ::testing::Test {
    std::shared_ptr<DictationStore> store = std::make_shared<DictationStore>();
    std::unique_ptr<HistoryModel> model;
    std::unique_ptr<ViewHost> host;
    QStringList pasted;
    QList<DictationRecord> deleted;
    HistoryScenario preset;
    DictationRecord older, newer;

    void SetUp() override
    {
        const QDateTime now = QDateTime::currentDateTime();
        DictationRecord a(now.addSecs(-600), 2, true);
        a.insertedText = QStringLiteral("The older one");
        a.appName = QStringLiteral("Notes");
        older = store->insert(a);
        DictationRecord b(now.addSecs(-60), 2, true);
        b.insertedText = QStringLiteral("The newer one");
        newer = store->insert(b);
        CommandRecord c(now.addSecs(-300));
        c.instruction = QStringLiteral("shorten this");
        c.resultText = QStringLiteral("Short.");
        store->insert(c);
        model = std::make_unique<HistoryModel>(store, true);
        model->reload();
    }
    void show()
    {
        host = std::make_unique<ViewHost>([this] {
            HistoryPaneSpec spec;
            spec.model = model.get();
            spec.paste = [this](const QString& t) { pasted.append(t); };
            spec.onReport = [](const DictationRecord&) {};
            spec.onDelete = [this](const DictationRecord& r) { deleted.append(r); };
            spec.triggerKeyName = QStringLiteral("Right Alt");
            return components::modalHost(HistoryPane(spec).environment(historyScenarioKey(), std::make_shared<const HistoryScenario>(preset)));
        });
        host->watch(model.get(), &HistoryModel::changed);
        host->resize(1200, 800);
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
};

TEST_F(Pane, ClickingARowSelectsItAndItsDetailCopiesItsText)
{
    show();
    EXPECT_EQ(model->selection(), HistoryItemID::dictation(*newer.id)); // the newest at first
    click(QStringLiteral("d") + QString::number(*older.id));
    EXPECT_EQ(model->selection(), HistoryItemID::dictation(*older.id));
    click(QStringLiteral("Copy"));
    EXPECT_EQ(pasted, QStringList{QStringLiteral("The older one")});
    EXPECT_TRUE(find(QStringLiteral("Polished")) == nullptr); // typed: nothing heard differs, so no switch
}

// The list is compared row by row: a frame that changed nothing in it repaints none of it
// (the whole list was repainted at every focus move and hover in the window).
TEST_F(Pane, AFrameThatLeavesTheListAsItWasRepaintsNoneOfIt)
{
    show();
    const Placed before = host->placed();
    host->invalidate();
    host->renderNow();
    const std::optional<QRegion> changed = damage::between(before, host->placed(), 1, host->image().size());
    ASSERT_TRUE(changed.has_value());
    EXPECT_TRUE(changed->isEmpty()) << changed->boundingRect().x() << "," << changed->boundingRect().y() << " "
                                    << changed->boundingRect().width() << "x" << changed->boundingRect().height();
}

TEST_F(Pane, TheDeletionIsAskedFirstAndHandedOnOnce)
{
    preset.deleting = older;
    show();
    ASSERT_TRUE(find(QStringLiteral("Delete this dictation?")));
    click(QStringLiteral("Delete"));
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted.first().id, older.id);
    EXPECT_FALSE(find(QStringLiteral("Delete this dictation?")));
}

TEST_F(Pane, AnEmptySearchSaysWhatWasSearched)
{
    show();
    model->setSearch(QStringLiteral("  invoice "));
    EXPECT_TRUE(find(QStringLiteral("Nothing you said matches \u201Cinvoice\u201D.")));
    EXPECT_TRUE(find(QStringLiteral("0 dictations")));
}

// A window rebuilds on what the user set; the text typed into the search field redraws the
// field alone, and what a read brings the list and the detail alone: a keystroke and its
// answer show without building the page again.
TEST_F(Pane, ATypedSearchAndItsAnswerRedrawInPlace)
{
    // Laying out a changed view alone is the partial repaint's work: with it off every frame
    // builds the whole root.
    const FastPathScope inPlace(FastPath::partialRepaint, true);
    int builds = 0;
    int edits = 0;
    host = std::make_unique<ViewHost>([this, &builds] {
        ++builds;
        HistoryPaneSpec spec;
        spec.model = model.get();
        spec.triggerKeyName = QStringLiteral("Right Alt");
        return VStack(HAlign::Leading, 0, {HistorySearchField(*model), HistoryPane(spec)});
    });
    host->watch(model.get(), &HistoryModel::edited);
    QObject::connect(model.get(), &HistoryModel::edited, [&edits] { ++edits; });
    host->resize(1200, 800);
    host->renderNow();
    const int built = builds;
    const QString older_ = QStringLiteral("d") + QString::number(*older.id);
    const QString newer_ = QStringLiteral("d") + QString::number(*newer.id);
    // What the last frame drew (a frame asked for with nothing changed builds the whole root).
    const auto shown = [this](const QString& label) { return findAccessible(host->accessibilityTree(), label) != nullptr; };
    ASSERT_TRUE(shown(newer_));
    ASSERT_FALSE(shown(QStringLiteral("Clear search")));

    model->setSearch(QStringLiteral("older"), true);
    host->renderNow();
    EXPECT_TRUE(shown(QStringLiteral("Clear search"))) << "the field drew its clear button";
    EXPECT_TRUE(shown(older_));
    EXPECT_FALSE(shown(newer_));
    EXPECT_EQ(model->selection(), HistoryItemID::dictation(*older.id)) << "the selection follows the answer";
    EXPECT_FALSE(shown(QStringLiteral("The newer one"))) << "nor the detail of the entry shown before";
    EXPECT_EQ(builds, built) << "the field, the list and the detail redrew alone";

    model->setSearch(QString(), true);
    host->renderNow();
    EXPECT_FALSE(shown(QStringLiteral("Clear search")));
    EXPECT_TRUE(shown(newer_));
    EXPECT_EQ(builds, built);
    EXPECT_EQ(edits, 0);
    model->setApp(QStringLiteral("Notes"));
    EXPECT_EQ(edits, 1) << "a filter is the user's";
}

// The date menu's anchor box is wider than its button and reached over "All apps": a click
// on "All apps" opened the date menu (or, with it open, nothing at all).
TEST_F(Pane, EachFilterButtonOpensItsOwnMenu)
{
    show();
    host->show();
    const auto menuHas = [this](const QString& label) {
        FloatingPanel* panel = host->popups().panel();
        if (!panel)
            return false;
        panel->host().renderNow();
        return findAccessible(panel->host().accessibilityTree(), label) != nullptr;
    };
    click(QStringLiteral("All apps"));
    EXPECT_TRUE(menuHas(QStringLiteral("Notes"))) << "the app menu lists the apps";
    host->popups().dismiss();
    click(QStringLiteral("All time"));
    EXPECT_TRUE(menuHas(QStringLiteral("Today")));
    host->popups().dismiss();
    click(QStringLiteral("All apps"));
    EXPECT_TRUE(menuHas(QStringLiteral("Notes"))) << "after the date menu was open";
    host->popups().dismiss();
}

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// "Copied" falls back to "Copy" after a while, and the pending reset ends with the view's
// host: a copy just before the host goes away calls into nothing afterwards.
TEST(WhatYouSaid, CopiedResetsWhileShownAndNotAfterItsHostIsGone)
{
    WhatYouSaidSpec spec;
    spec.record = DictationRecord(QDateTime::currentDateTime(), 2, true);
    spec.record.insertedText = QStringLiteral("Said and copied");
    QStringList pasted;
    spec.paste = [&pasted](const QString& t) { pasted.append(t); };
    const auto press = [](ViewHost& host, const QString& label) {
        host.renderNow();
        const AccessibilityNode* node = findAccessible(host.accessibilityTree(), label);
        if (!node)
            return false;
        const QPointF p = node->frame.center();
        host.pointerMove(p);
        host.pointerPress(p);
        host.pointerRelease(p);
        host.renderNow();
        return true;
    };
    auto host = std::make_unique<ViewHost>([spec] { return WhatYouSaidView(spec); });
    host->resize(900, 700);
    ASSERT_TRUE(press(*host, QStringLiteral("Copy")));
    EXPECT_TRUE(findAccessible(host->accessibilityTree(), QStringLiteral("Copied")));
    runEventsFor(1700);
    host->renderNow();
    EXPECT_TRUE(findAccessible(host->accessibilityTree(), QStringLiteral("Copy")));

    ASSERT_TRUE(press(*host, QStringLiteral("Copy")));
    host.reset();
    runEventsFor(1700); // the reset would run here, over the gone host's state
    EXPECT_EQ(pasted.size(), 2);
}

// The detail's text is selectable: a double click on it selects it whole and Ctrl+C copies it.
TEST_F(Pane, TheDetailsTextCanBeSelectedAndCopied)
{
    show();
    std::vector<QRectF> shown;
    std::function<void(const AccessibilityNode&)> walk = [&](const AccessibilityNode& n) {
        if (n.label == QStringLiteral("The newer one"))
            shown.push_back(n.frame);
        for (const AccessibilityNode& c : n.children)
            walk(c);
    };
    walk(host->accessibilityTree());
    ASSERT_FALSE(shown.empty());
    const QRectF detail = *std::max_element(shown.begin(), shown.end(), [](const QRectF& a, const QRectF& b) {
        return a.left() < b.left(); // the detail stands right of the list
    });
    QGuiApplication::clipboard()->clear();
    host->pointerDoubleClick(detail.center());
    host->renderNow();
    host->key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("The newer one"));
}

// The facts of what was said and a command's developer line can be selected and copied as
// the text above them can: a double click selects a value whole, Ctrl+C copies it.
TEST(HistoryDetails, TheFactsAndTheDeveloperLineCanBeSelectedAndCopied)
{
    DictationRecord said(QDateTime::currentDateTime(), 2, true);
    said.insertedText = QStringLiteral("Said to be copied");
    said.appName = QStringLiteral("Notes");
    said.windowTitle = QStringLiteral("Plans.txt");
    said.sttProvider = QStringLiteral("deepgram");
    said.sttModel = QStringLiteral("nova-3");
    CommandRecord command(QDateTime::currentDateTime());
    command.instruction = QStringLiteral("shorten this");
    command.resultText = QStringLiteral("Short.");
    command.model = QStringLiteral("gpt-4.1-mini");
    command.latTotal = 0.8;
    struct Case {
        std::function<View()> view;
        QString value;
    };
    const Case cases[] = {
        {[said] { return WhatYouSaidView({.record = said}); }, QStringLiteral("Notes \u2014 Plans.txt")},
        {[said] { return WhatYouSaidView({.record = said}); }, QStringLiteral("deepgram \u00B7 nova-3")},
        {[command] { return CommandDetailView(command, {}); }, QStringLiteral("gpt-4.1-mini \u00B7 800 ms")},
    };
    TovikSettings::withDefaults([&cases] {
        TovikSettings::defaults().setBool(QStringLiteral("developerMode"), true);
        for (const Case& c : cases) {
            ViewHost host(c.view);
            host.resize(900, 800);
            host.renderNow();
            const AccessibilityNode* node = findAccessible(host.accessibilityTree(), c.value);
            ASSERT_TRUE(node) << c.value.toStdString();
            QGuiApplication::clipboard()->clear();
            host.pointerDoubleClick(node->frame.center());
            host.renderNow();
            host.key(Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), c.value);
        }
    });
}

// Without a compositor the clear margin around a menu's card would show black: the menu's
// window is cut to its card there, and left whole where the desktop composites.
TEST_F(Pane, AMenuIsCutToItsCardWhereTheDesktopDoesNotComposite)
{
    show();
    host->show();
    for (const bool composites : {false, true}) {
        setDesktopComposites([composites] { return composites; });
        click(QStringLiteral("All apps"));
        FloatingPanel* panel = host->popups().panel();
        ASSERT_TRUE(panel);
        panel->host().renderNow();
        panel->grab(); // a paint
        const QRegion mask = panel->mask();
        if (composites) {
            EXPECT_TRUE(mask.isEmpty());
        } else {
            EXPECT_FALSE(mask.contains(QPoint(1, 1))); // the margin left for the shadow
            EXPECT_TRUE(mask.contains(panel->rect().center()));
            EXPECT_LT(mask.boundingRect().width(), panel->width());
        }
        host->popups().dismiss();
    }
    setDesktopComposites({});
}

// In a window as the main window hosts it, keys going where Qt sends them (the focused editor,
// else the window): Ctrl+F puts the caret in the field each time, also after Escape left it.
TEST_F(Pane, CtrlFFindsTheSearchAgainAfterEscapeLeftIt)
{
    // Watched as the window watches it: typing redraws the field alone.
    HostWindow window(QStringLiteral("History"), [this] { return HistorySearchField(*model).padding(20); });
    window.host().watch(model.get(), &HistoryModel::edited);
    window.resize(400, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(to, &event);
        window.host().renderNow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // editors let go of
        QCoreApplication::processEvents();
    };
    const auto inField = [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; };
    for (int round = 0; round < 2; ++round) {
        press(Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(inField()) << round;
        press(Qt::Key_O, {}, QStringLiteral("o"));
        press(Qt::Key_L, {}, QStringLiteral("l"));
        EXPECT_EQ(model->search(), QStringLiteral("ol")) << round;
        EXPECT_TRUE(inField()) << "the caret stays in the field as it redraws, " << round;
        EXPECT_TRUE(findAccessible(window.host().accessibilityTree(), QStringLiteral("Clear search"))) << round;
        press(Qt::Key_Escape, {});
        EXPECT_FALSE(inField()) << round;
        EXPECT_EQ(model->search(), QString()) << round;
    }
}

} // namespace
} // namespace tovik::test

namespace tovik::test {
namespace {

// Where the list's page keys go, over day labels and the whole length of the list.
TEST(HistoryKeys, HomeEndAndThePageKeysSkipLabelsAndReachTheEnds)
{
    HistoryListing listing;
    // A label, three entries, a label, three entries: rows 0..7.
    for (const bool header : {true, false, false, false, true, false, false, false})
        listing.rows.push_back({header, false, {}, header ? -1 : 0});
    struct Case {
        int from, key, page, to;
    };
    const Case cases[] = {
        {1, Qt::Key_End, 2, 7},      {7, Qt::Key_Home, 2, 1},     {1, Qt::Key_PageDown, 2, 3},
        {3, Qt::Key_PageDown, 2, 6}, {6, Qt::Key_PageDown, 2, 7}, {6, Qt::Key_PageUp, 2, 3},
        {2, Qt::Key_PageUp, 5, 1},   {7, Qt::Key_End, 2, -1},     {1, Qt::Key_Home, 2, -1},
        {1, Qt::Key_Down, 2, -1},    {-1, Qt::Key_End, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << c.key);
        EXPECT_EQ(HistoryDays::keyTarget(listing, c.from, c.key, c.page), c.to);
    }
    EXPECT_EQ(HistoryDays::keyTarget(HistoryListing{}, 0, Qt::Key_End, 1), -1);
}

// End and Page Down in a list longer than the rows built reach the real last entry, and
// the focus (and its ring) is on it.
TEST(HistoryKeys, EndReachesTheLastEntryOfALongList)
{
    auto store = std::make_shared<DictationStore>();
    const QDateTime now = QDateTime::currentDateTime();
    std::optional<qint64> oldest, newest;
    for (int i = 0; i < 300; ++i) {
        DictationRecord r(now.addSecs(-60 * (i + 1)), 2, true);
        r.insertedText = QStringLiteral("Entry %1").arg(i);
        const DictationRecord saved = store->insert(r);
        if (i == 0)
            newest = saved.id;
        oldest = saved.id;
    }
    HistoryModel model(store, true);
    model.reload();
    ViewHost host([&] {
        HistoryPaneSpec spec;
        spec.model = &model;
        spec.paste = [](const QString&) {};
        spec.onReport = [](const DictationRecord&) {};
        return components::modalHost(HistoryPane(spec));
    });
    host.watch(&model, &HistoryModel::changed);
    host.resize(1200, 800);
    const auto settle = [&host] {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            host.renderNow();
        }
    };
    const auto focused = [&host]() -> QString {
        const auto path = accessiblePath(host.accessibilityTree(), [](const AccessibilityNode& n) { return n.focused; });
        if (!path)
            return {};
        const AccessibilityNode* n = &host.accessibilityTree();
        for (int i : *path)
            n = &n->children[size_t(i)];
        return n->identifier;
    };
    settle();
    const QString first = QStringLiteral("d") + QString::number(*newest);
    for (int i = 0; i < 40 && focused() != first; ++i) {
        host.moveFocus(true);
        settle();
    }
    ASSERT_EQ(focused(), first) << "Tab reaches the list at its newest entry";
    ASSERT_EQ(findAccessible(host.accessibilityTree(), QStringLiteral("d") + QString::number(*oldest)), nullptr)
        << "the oldest entry is not built before End";
    EXPECT_TRUE(host.key(Qt::Key_End, {}));
    settle();
    EXPECT_EQ(focused(), QStringLiteral("d") + QString::number(*oldest));
    EXPECT_TRUE(host.key(Qt::Key_Home, {}));
    settle();
    EXPECT_EQ(focused(), first);
    for (int i = 0; i < 60; ++i)
        host.key(Qt::Key_PageDown, {});
    settle();
    EXPECT_EQ(focused(), QStringLiteral("d") + QString::number(*oldest)) << "Page Down goes on to the end";
    EXPECT_TRUE(host.key(Qt::Key_Up, {})) << "the arrows go on from there";
    settle();
    EXPECT_NE(focused(), QStringLiteral("d") + QString::number(*oldest));
}

} // namespace
} // namespace tovik::test
