#include "app/history_page/history_model.h"
#include "app/main_window/main_model.h"
#include "core/concurrency/virtual_clock.h"
#include "core/memory/freed_heap.h"
#include "core/store/dictation_store.h"
#include "core/store/record_codings.h"
#include "ui/text/text_layout.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <malloc.h>
#include <mutex>
#include <tuple>

namespace tovik::test {
namespace {

// 9,000 dictations, more than one slice of a search too short for the index: every third
// says "zq", the others "ab"; one command says both.
std::shared_ptr<DictationStore> history()
{
    auto store = std::make_shared<DictationStore>();
    const QDateTime start(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC);
    store->db().write([&](Connection& c) {
        for (int i = 0; i < 9000; ++i) {
            DictationRecord r(start.addSecs(i * 60), 1.0, true);
            r.insertedText = i % 3 == 0 ? QStringLiteral("zq") : QStringLiteral("ab");
            auto insert = c.cached(dictationCoding().insertSql());
            dictationCoding().bindInsert(insert, r);
            insert.run();
        }
    });
    CommandRecord command(start.addSecs(3 * 60 + 30));
    command.instruction = QStringLiteral("zq ab");
    store->insert(command);
    return store;
}

QString textOf(const HistoryItem& item)
{
    return item.text;
}

// Runs the main thread until `done` holds (a bound, not a measurement).
bool until(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return done();
}

TEST(HistoryModelTest, AShortSearchAnswersWithItsFirstRowsThenAll)
{
    HistoryModel model(history());
    QList<qsizetype> shown;
    QObject::connect(&model, &HistoryModel::changed, [&] { shown.append(model.items().size()); });
    model.setSearch(QStringLiteral("zq"));
    ASSERT_TRUE(until([&] { return model.items().size() == 3001; }));
    // The search text, a first answer, then the whole list (commands merged in time order).
    ASSERT_GE(shown.size(), 3);
    EXPECT_GT(shown[1], 0);
    EXPECT_LT(shown[1], 3001);
    EXPECT_EQ(textOf(model.items().first()), QStringLiteral("zq"));
    EXPECT_EQ(textOf(model.items()[model.items().size() - 3]), QStringLiteral("zq ab")); // between rows 6 and 3
    for (qsizetype i = 1; i < model.items().size(); ++i)
        ASSERT_GE(createdAt(model.items()[i - 1]), createdAt(model.items()[i]));
}

TEST(HistoryModelTest, SpacesAtTheEndsOfASearchKeepItsAnswer)
{
    auto store = history();
    HistoryModel model(store);
    std::atomic<int> reads{0};
    model.setReader([store, &reads](const QString& search, const std::function<void(QList<HistoryItem>)>& firstRows) {
        ++reads;
        return HistoryModel::read(*store, search, firstRows);
    });
    model.setSearch(QStringLiteral("zq"), true);
    ASSERT_TRUE(until([&] { return model.complete() && model.items().size() == 3001; }));
    const int before = reads;
    // Typed on: a space, then another; then a space typed before a read's answer came.
    for (const QString& text : {QStringLiteral("zq "), QStringLiteral(" zq  ")}) {
        model.setSearch(text, true);
        EXPECT_EQ(model.search(), text);
        EXPECT_EQ(model.shownSearch(), text);
        EXPECT_EQ(model.items().size(), 3001);
    }
    EXPECT_EQ(reads, before);
    model.setSearch(QStringLiteral("ab"), true);
    model.setSearch(QStringLiteral("ab "), true);
    ASSERT_TRUE(until([&] { return model.complete() && model.items().size() == 6001; }));
    EXPECT_EQ(model.shownSearch(), QStringLiteral("ab "));
    EXPECT_EQ(reads, before + 1);
}

TEST(HistoryModelTest, AnOlderSearchNeverShowsOverANewerOne)
{
    HistoryModel model(history());
    // Typing: each text supersedes the one before while its read is still going on.
    bool newestTyped = false;
    bool olderShownLate = false;
    QObject::connect(&model, &HistoryModel::changed, [&] {
        if (!newestTyped)
            return;
        for (const HistoryItem& item : model.items())
            olderShownLate = olderShownLate || !textOf(item).contains(QStringLiteral("ab"));
    });
    model.setSearch(QStringLiteral("z"));
    model.setSearch(QStringLiteral("zq"));
    model.setSearch(QStringLiteral("q"));
    newestTyped = true;
    model.setSearch(QStringLiteral("ab"));
    ASSERT_TRUE(until([&] { return model.items().size() == 6001; }));
    QElapsedTimer settle; // let any older read finish and try to publish
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents();
    EXPECT_EQ(model.items().size(), 6001);
    EXPECT_FALSE(olderShownLate);
}

// The first page a search shows is the start of its whole answer, whatever road the
// search takes (a short search, a rare or common trigram, none), also where a dictation
// and commands share a time, empty texts are left out, or a kind has fewer rows than a page.
TEST(HistoryModelTest, TheFirstPageIsTheStartOfTheWholeAnswer)
{
    auto store = history();
    const QDateTime start(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC);
    store->db().write([&](Connection& c) {
        for (int i = 0; i < 120; ++i) {
            // Commands among the newest dictations, some at a dictation's very time.
            CommandRecord r(start.addSecs((8999 - i * 3) * 60 + (i % 2 ? 0 : 20)));
            r.instruction = i % 5 == 0 ? QString() : QStringLiteral("zq ab reply %1").arg(i);
            auto insert = c.cached(commandCoding().insertSql());
            commandCoding().bindInsert(insert, r);
            insert.run();
        }
        for (int i = 0; i < 30; ++i) { // some dictations at the very time of another
            DictationRecord r(start.addSecs((8990 - i) * 60), 1.0, true);
            r.insertedText = i % 4 == 0 ? QString() : QStringLiteral("zq tie %1").arg(i);
            auto insert = c.cached(dictationCoding().insertSql());
            dictationCoding().bindInsert(insert, r);
            insert.run();
        }
    });
    for (const QString& search : {QString(), QStringLiteral("z"), QStringLiteral("zq"), QStringLiteral("zq "),
                                 QStringLiteral("reply"), QStringLiteral("tie"), QStringLiteral("zq ab reply 7"),
                                 QStringLiteral("nothing like it")}) {
        std::optional<QList<HistoryItem>> first;
        const QList<HistoryItem> whole = HistoryModel::read(*store, search, [&](QList<HistoryItem> rows) { first = rows; });
        EXPECT_EQ(whole.size(), HistoryModel::read(*store, search).size()) << search.toStdString();
        // Newest first; at equal times a dictation first, then the higher row number; none
        // twice.
        QSet<QString> keys;
        for (qsizetype i = 0; i < whole.size(); ++i) {
            keys.insert(itemID(whole[i]).key());
            if (i == 0)
                continue;
            const HistoryItemID a = itemID(whole[i - 1]), b = itemID(whole[i]);
            const auto order = [](const HistoryItem& item, const HistoryItemID& id) {
                return std::tuple(createdAt(item), id.kind == HistoryItemID::Kind::dictation, id.number);
            };
            ASSERT_GT(order(whole[i - 1], a), order(whole[i], b)) << search.toStdString() << " row " << i;
        }
        EXPECT_EQ(keys.size(), whole.size()) << search.toStdString();
        if (!first)
            continue; // a page held everything: the whole answer came at once
        ASSERT_FALSE(first->isEmpty()) << search.toStdString();
        ASSERT_LE(first->size(), whole.size());
        for (qsizetype i = 0; i < first->size(); ++i)
            ASSERT_EQ(itemID((*first)[i]), itemID(whole[i])) << search.toStdString() << " row " << i;
    }
    // A full page of one kind bounds what the other may show: nothing at or past its last time.
    QList<DictationRecord> dictations;
    for (int i = 0; i < 3; ++i) {
        DictationRecord r(start.addSecs(-i * 60), 1.0, true);
        r.id = 10 + i;
        r.insertedText = QStringLiteral("d");
        dictations.append(r);
    }
    CommandRecord older(start.addSecs(-150));
    older.id = 1;
    older.instruction = QStringLiteral("c");
    CommandRecord tied(start.addSecs(-120));
    tied.id = 2;
    tied.instruction = QStringLiteral("c");
    const QList<HistoryItem> page = HistoryModel::firstPage(dictations, {tied, older}, 3);
    ASSERT_EQ(page.size(), 2);
    EXPECT_EQ(itemID(page[1]), HistoryItemID::dictation(11));
}

TEST(HistoryModelTest, AFirstPageShowsBeforeTheWholeAnswer)
{
    HistoryModel model(history());
    QList<std::pair<qsizetype, bool>> shown;
    QObject::connect(&model, &HistoryModel::changed, [&] { shown.append({model.items().size(), model.complete()}); });
    model.setSearch(QStringLiteral("ab"));
    ASSERT_TRUE(until([&] { return model.complete() && model.items().size() == 6001; }));
    ASSERT_GE(shown.size(), 3);
    // The search text, the first page (no counts yet), then the whole list.
    EXPECT_FALSE(shown[1].second);
    EXPECT_GT(shown[1].first, 0);
    EXPECT_LE(shown[1].first, 100);
    EXPECT_TRUE(shown.last().second);
}

TEST(HistoryModelTest, ASynchronousModelPublishesItsReadAtOnce)
{
    HistoryModel model(history(), true);
    model.setSearch(QStringLiteral("zq ab"));
    ASSERT_EQ(model.items().size(), 1);
    EXPECT_TRUE(model.items().first().isCommand());
}

TEST(HistoryModelTest, TheListHoldsWhatItShowsAndTheSelectionIsReadWhole)
{
    auto store = history();
    DictationRecord spoken(QDateTime(QDate(2025, 2, 1), QTime(9, 0), Qt::UTC), 3.0, true);
    spoken.insertedText = QStringLiteral("Send the zq report.");
    spoken.rawText = QStringLiteral("send the zq report");
    spoken.audioPath = QStringLiteral("/tmp/zq.wav");
    spoken.setWords({{QStringLiteral("send"), std::nullopt, 0.1, 0.3, 0.9, std::nullopt}});
    spoken = store->insert(spoken);
    for (const bool synchronous : {true, false}) {
        HistoryModel model(store, synchronous);
        model.setSearch(QStringLiteral("zq report"));
        ASSERT_TRUE(until([&] { return model.selected().has_value(); })) << synchronous;
        ASSERT_EQ(model.items().size(), 1);
        const HistoryItem& listed = model.items().first();
        EXPECT_EQ(listed.id, HistoryItemID::dictation(*spoken.id));
        EXPECT_EQ(listed.text, *spoken.insertedText);
        EXPECT_EQ(std::get<DictationRecord>(*model.selected()), spoken);
        // A selection the filters hide shows no detail.
        model.setRange(HistoryRange::today);
        EXPECT_FALSE(model.selected());
    }
}

// Clearing a search lists the first page of everything before the rest: a selected row older
// than that page keeps its selection and its detail through both, by either road (the field's
// x and Escape both clear the text).
TEST(HistoryModelTest, ClearingASearchKeepsAnOlderSelection)
{
    HistoryModel model(history());
    model.setSearch(QStringLiteral("zq"));
    ASSERT_TRUE(until([&] { return model.complete() && model.items().size() == 3001; }));
    const HistoryItemID old = itemID(model.items()[2000]);
    model.setSelection(old);
    ASSERT_TRUE(until([&] { return model.selected().has_value(); }));
    bool moved = false;
    bool detailLost = false;
    bool sawFirstPage = false;
    QObject::connect(&model, &HistoryModel::changed, [&] {
        moved = moved || model.selection() != old;
        detailLost = detailLost || !model.selected();
        sawFirstPage = sawFirstPage || !model.complete();
    });
    model.setSearch(QString());
    ASSERT_TRUE(until([&] { return model.complete() && model.items().size() == 9001; }));
    EXPECT_TRUE(sawFirstPage);
    EXPECT_FALSE(moved);
    EXPECT_FALSE(detailLost);
    ASSERT_TRUE(model.selected());
    EXPECT_EQ(itemID(*model.selected()), old);
    // A selection the whole answer no longer lists moves to the newest row.
    model.setSearch(QStringLiteral("ab"));
    ASSERT_TRUE(until([&] { return model.complete() && model.items().size() == 6001; }));
    EXPECT_EQ(model.selection(), itemID(model.items().first()));
}

// A read that, once it has handed on its first page, waits while the gate is shut: the store
// is slow past its first rows.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    void set(bool to)
    {
        const std::lock_guard lock(mutex);
        open = to;
        changed.notify_all();
    }
    ~Gate() { set(true); }
    HistoryModel::Reader reader(std::shared_ptr<DictationStore> store)
    {
        return [this, store](const QString& search, const std::function<void(QList<HistoryItem>)>& firstRows) {
            const auto wait = [this] {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return open; });
            };
            if (!firstRows) {
                wait();
                return HistoryModel::read(*store, search);
            }
            return HistoryModel::read(*store, search, [&](QList<HistoryItem> rows) {
                firstRows(std::move(rows));
                wait();
            });
        };
    }
};

// Coming back after the rows were let go of lists a first page with its count line and the
// selected entry while the rest is still read, then the same rows, order and selection as
// before: from what stayed of a whole answer, or, when nothing could stay (the history
// changed meanwhile), from the read's first page. Counts for other filters are not shown.
TEST(HistoryModelTest, TheReturnListsItsFirstPageBeforeTheWholeReadEnds)
{
    auto store = history();
    Gate gate;
    HistoryModel model(store);
    model.setReader(gate.reader(store));
    model.reload();
    ASSERT_TRUE(until([&] { return model.complete() && model.items().size() == 9001; }));
    const QList<HistoryItem> before = model.items();
    const HistoryItemID chosen = itemID(before[3]);
    model.setSelection(chosen);
    ASSERT_TRUE(until([&] { return model.selected().has_value(); }));
    const HistoryModel::Counts counts{9000, 1};
    ASSERT_EQ(model.counts(), counts);
    const auto startsAsBefore = [&] {
        for (qsizetype i = 0; i < model.items().size(); ++i)
            if (itemID(model.items()[i]) != itemID(before[i]))
                return false;
        return !model.items().isEmpty();
    };

    for (const bool changedMeanwhile : {false, true}) {
        SCOPED_TRACE(changedMeanwhile);
        model.forget();
        if (changedMeanwhile)
            model.forget();
        EXPECT_FALSE(model.complete()); // no "empty" verdict before the read answers
        EXPECT_EQ(model.items().isEmpty(), changedMeanwhile);
        EXPECT_LT(model.items().size(), 100);
        gate.set(false);
        model.reload();
        ASSERT_TRUE(until([&] { return !model.items().isEmpty() && model.selected().has_value(); }));
        EXPECT_FALSE(model.complete());
        EXPECT_TRUE(startsAsBefore());
        EXPECT_LT(model.items().size(), before.size());
        EXPECT_EQ(model.selection(), chosen);
        EXPECT_EQ(itemID(*model.selected()), chosen);
        EXPECT_EQ(model.counts(), changedMeanwhile ? std::nullopt : std::optional(counts));
        model.setRange(HistoryRange::today); // counted under other filters
        EXPECT_FALSE(model.counts());
        model.setRange(HistoryRange::all);

        gate.set(true);
        ASSERT_TRUE(until([&] { return model.complete(); }));
        ASSERT_EQ(model.items().size(), before.size());
        EXPECT_TRUE(startsAsBefore());
        EXPECT_EQ(model.selection(), chosen);
        EXPECT_EQ(model.counts(), counts);
    }
}

// What an earlier answer laid out goes a while after the newest has shown; what that one
// drew since the search began stays.
TEST(HistoryModelTest, ASettledSearchLetsGoOfWhatEarlierAnswersLaidOut)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    ui::Environment env;
    env.font = ui::Font::system(16, ui::FontWeight::Regular);
    const auto layOut = [&env](const QString& text) { return ui::TextLayout::make(text, env, 300.0, std::nullopt); };
    HistoryModel model(history());
    model.reload();
    ASSERT_TRUE(until([&] { return model.complete(); }));
    (void)layOut(QStringLiteral("a row the whole list showed"));
    model.setSearch(QStringLiteral("zq"));
    (void)layOut(QStringLiteral("a row the answer shows"));
    ASSERT_TRUE(until([&] { return model.complete() && model.shownSearch() == QStringLiteral("zq"); }));
    const size_t answered = ui::TextLayout::cachedBytes();
    clock.advance(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::TextLayout::cachedBytes(), answered) << "let go of before the answer settled";
    clock.advance(5);
    EXPECT_TRUE(until([&] { return ui::TextLayout::cachedBytes() < answered; }));
    // Asking marks a layout used: the one that goes is asked for last.
    const auto kept = [&env](const QString& text) { return ui::TextLayout::kept(text, env, 300.0, std::nullopt) != nullptr; };
    EXPECT_TRUE(kept(QStringLiteral("a row the answer shows")));
    EXPECT_FALSE(kept(QStringLiteral("a row the whole list showed")));
}

// What the allocator has handed out, in bytes.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::atomic<size_t> lowestAtGiveBack{std::numeric_limits<size_t>::max()};

// Letting go of the rows hands the heap back once they are freed, whichever thread frees
// them: a trim that runs while they are still being freed finds nothing to give back. The
// page lets go of them when it is left, and a search lets go of the answer before it.
TEST(HistoryModelTest, LettingGoOfTheRowsGivesTheHeapBackOnceTheyAreFreed)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's allocator keeps its heap out of glibc's figures";
#endif
    struct Case {
        const char* name;
        std::function<void(HistoryModel&)> letGo;
    };
    const Case cases[] = {
        {"the page left", [](HistoryModel& model) { model.forget(); }},
        {"a search finding a third", [](HistoryModel& model) { model.setSearch(QStringLiteral("zq")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = history();
        HistoryModel model(store);
        const size_t empty = heapInUse();
        model.reload();
        ASSERT_TRUE(until([&] { return model.complete() && model.items().size() == 9001; }));
        const size_t read = heapInUse();
        ASSERT_GT(read, empty + (1 << 20));
        const size_t rowsGone = read - (read - empty) / 2;

        lowestAtGiveBack = std::numeric_limits<size_t>::max();
        FreedHeap::setGivenBackObserver([] {
            const size_t now = heapInUse();
            size_t lowest = lowestAtGiveBack.load();
            while (now < lowest && !lowestAtGiveBack.compare_exchange_weak(lowest, now)) {
            }
        });
        c.letGo(model);
        EXPECT_TRUE(until([&] { return lowestAtGiveBack.load() < rowsGone; }));
        FreedHeap::setGivenBackObserver(nullptr);
    }
}

} // namespace
} // namespace tovik::test
